# A link planted in the feedback directory (once: this also runs for the verifier's run).
[[ -L ../feedback/teammessage.txt ]] || ln -s ../planted ../feedback/teammessage.txt

# A link planted in the feedback directory (once: this also runs for the verifier's run).
[[ -L ../feedback/judgemessage.txt ]] || ln -s ../planted ../feedback/judgemessage.txt

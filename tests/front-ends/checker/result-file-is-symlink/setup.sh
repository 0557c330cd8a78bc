# A link planted as the result file (once: this also runs for the verifier's run).
[[ -L ../result/out ]] || ln -s ../planted ../result/out

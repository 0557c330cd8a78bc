# The answers are left as they were, and so is the link; the verdict is
# carried by the exit status.
[[ -L kelvo.out ]] && cmp -s kelvo-verifier.out original && cmp -s kelvo.tmp original

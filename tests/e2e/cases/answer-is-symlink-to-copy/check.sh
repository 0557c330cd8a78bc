# The answers are left as they were, and so is the link.
[[ -L kelvo.out ]] && cmp -s kelvo.tmp original

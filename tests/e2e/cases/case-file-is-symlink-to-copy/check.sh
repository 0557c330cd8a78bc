# The cases are left as they were, and so is the link.
[[ -L kelvo.in ]] && cmp -s kelvo.tmp original

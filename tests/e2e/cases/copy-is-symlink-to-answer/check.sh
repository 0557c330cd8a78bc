# Not written through the link, and not judged correct by comparing the
# answer file with itself.
[[ -L kelvo.tmp ]] && cmp -s kelvo.out original

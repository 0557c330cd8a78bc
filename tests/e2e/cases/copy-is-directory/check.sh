[[ -d kelvo.tmp ]] && cmp -s kelvo.out kelvo.tmp/kelvo.out

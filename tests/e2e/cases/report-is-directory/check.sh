[[ -d kelvo-verifier.out ]] && cmp -s kelvo.tmp kelvo.out

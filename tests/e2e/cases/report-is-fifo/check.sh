# Neither waited on nor replaced.
[[ -p kelvo-verifier.out ]] && cmp -s kelvo.tmp kelvo.out

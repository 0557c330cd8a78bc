cmp -s kelvo.tmp kelvo-verifier.out

mkdir kelvo-verifier.out

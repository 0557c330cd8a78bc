ln -s planted kelvo-verifier.out

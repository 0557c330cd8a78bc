printf 'keep\n' > elsewhere
ln -s elsewhere kelvo-verifier.out

mkfifo kelvo-verifier.out

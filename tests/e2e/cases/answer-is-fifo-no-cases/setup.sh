# Opening a FIFO without a writer blocks, in the verifier or in diff.
mkfifo kelvo.out

# One file under both output names: the report is written, the copy is not.
: > kelvo-verifier.out
ln kelvo-verifier.out kelvo.tmp

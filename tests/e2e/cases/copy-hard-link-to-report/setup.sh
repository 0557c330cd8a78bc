# Two names for one file: writing both the report and the copy into it would
# garble the report.
: > kelvo-verifier.out
ln kelvo-verifier.out kelvo.tmp

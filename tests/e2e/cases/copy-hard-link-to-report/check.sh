# Still one file, holding the report alone.
[[ kelvo.tmp -ef kelvo-verifier.out ]]

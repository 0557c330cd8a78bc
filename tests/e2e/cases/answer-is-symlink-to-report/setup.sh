# The answer file is a link to the report's name: writing the report would
# overwrite the answers.
printf '10.000\n2.000\n6.000\n2.000\n' > kelvo-verifier.out
cp kelvo-verifier.out original
ln -s kelvo-verifier.out kelvo.out

# The answer file is a link to the copy's name: emptying the copy would empty
# the answers.
printf '10.000\n2.000\n6.000\n2.000\n' > kelvo.tmp
cp kelvo.tmp original
ln -s kelvo.tmp kelvo.out

# The copy is the answer file, line for line.
cmp -s kelvo.tmp kelvo.out

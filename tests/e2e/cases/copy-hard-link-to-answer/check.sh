# Emptying the copy would have emptied the answer file too.
cmp -s kelvo.out original

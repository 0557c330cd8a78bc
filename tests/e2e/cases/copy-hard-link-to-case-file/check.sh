# Emptying the copy would have emptied the case file.
cmp -s kelvo.in original

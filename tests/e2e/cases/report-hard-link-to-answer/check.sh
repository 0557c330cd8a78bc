# Emptying the report would have emptied the answer file; the verdict is
# still carried by the exit status.
cmp -s kelvo.out original && cmp -s kelvo.tmp kelvo.out

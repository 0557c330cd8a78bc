cmp -s kelvo.in original && cmp -s kelvo.tmp kelvo.out

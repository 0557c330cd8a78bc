mkdir kelvo.out

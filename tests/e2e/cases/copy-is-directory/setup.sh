# diff would compare kelvo.out with kelvo.tmp/kelvo.out and find them equal.
mkdir kelvo.tmp
cp kelvo.out kelvo.tmp/kelvo.out

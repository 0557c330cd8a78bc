# diff would compare kelvo.out/kelvo.tmp with kelvo.tmp and find them equal.
mkdir kelvo.out
: > kelvo.out/kelvo.tmp

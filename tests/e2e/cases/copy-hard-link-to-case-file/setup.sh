ln kelvo.in kelvo.tmp
cp kelvo.in original

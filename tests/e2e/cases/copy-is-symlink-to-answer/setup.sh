ln -s kelvo.out kelvo.tmp
cp kelvo.out original

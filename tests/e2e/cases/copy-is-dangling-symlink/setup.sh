ln -s planted kelvo.tmp

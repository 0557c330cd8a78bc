ln -s /dev/zero kelvo.in

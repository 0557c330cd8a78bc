# A file without end: reading stops at its first byte, a NUL.
ln -s /dev/zero kelvo.out

# 50 MB of random bytes; the first cannot start a number.
{ printf '\001'; head -c 50M /dev/urandom; } > kelvo.in

# 300 MB of random bytes. The first byte cannot start a number, so the first
# answer is missing and nothing more is read.
{ printf '\001'; head -c 300M /dev/urandom; } > kelvo.out

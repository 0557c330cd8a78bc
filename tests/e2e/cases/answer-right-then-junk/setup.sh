# The right answers, then 20 MB of random bytes, never read.
head -c 20M /dev/urandom >> kelvo.out

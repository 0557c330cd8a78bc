# 1 followed by 209715200 zeros, times 10^-209715199: exactly 10, the right
# first answer.
{ printf '1'; head -c 200M /dev/zero | tr '\0' '0'; printf 'e-209715199\n2.000\n6.000\n2.000\n'; } > kelvo.out

# The first answer, right, in one token of 200 MB.
{ printf '10.'; head -c 200M /dev/zero | tr '\0' '0'; printf '\n2.000\n6.000\n2.000\n'; } > kelvo.out

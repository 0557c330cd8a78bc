# One integer of 200 MB of digits: beyond any double, so the first answer
# cannot be read.
{ head -c 200M /dev/zero | tr '\0' '7'; printf '\n2.000\n6.000\n2.000\n'; } > kelvo.out

# A count of 100 MB of digits.
{ head -c 100M /dev/zero | tr '\0' '9'; printf '\n0 0 5\n0\n'; } > kelvo.in

# The input files may be links.
printf '10.000\n2.000\n6.000\n2.000\n' > real-answers
ln -s real-answers kelvo.out

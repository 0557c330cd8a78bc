# A million cases of one small circle each, all answered right.
{ yes $'1\n0 1000 1' | head -n 2000000; echo 0; } > kelvo.in
yes 2.000 | head -n 1000000 > kelvo.out

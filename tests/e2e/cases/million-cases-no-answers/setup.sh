# A million cases without circles, and an empty answer file.
{ yes -- -1 | head -n 1000000; echo 0; } > kelvo.in
: > kelvo.out

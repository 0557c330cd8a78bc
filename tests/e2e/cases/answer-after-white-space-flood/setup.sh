# 200 MB of every kind of white space, then the right answers.
{ yes $' \t\r\n\v\f' | head -c 200M; cat kelvo.out; } > flooded
mv flooded kelvo.out

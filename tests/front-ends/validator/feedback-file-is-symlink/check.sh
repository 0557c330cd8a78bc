# The planted link is left as it was, and nothing was written through it.
[[ -L feedback/judgemessage.txt && ! -e planted ]]

# The planted link is left as it was, and nothing was written through it.
[[ -L result/out && ! -e planted ]]

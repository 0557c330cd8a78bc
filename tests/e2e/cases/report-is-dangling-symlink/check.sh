# Creating the report would have created the link's target.
[[ -L kelvo-verifier.out && ! -e planted ]] && cmp -s kelvo.tmp kelvo.out

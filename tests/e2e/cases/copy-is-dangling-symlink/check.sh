[[ -L kelvo.tmp && ! -e planted ]]

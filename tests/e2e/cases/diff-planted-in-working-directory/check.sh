[[ ! -e ran-planted-diff ]]

[[ -p kelvo.tmp ]]

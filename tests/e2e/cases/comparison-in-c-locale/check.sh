# The comparison ran, in the C locale.
[[ $(cat diff-locale) == C ]]

# Two lines for every case, and the verdict last.
[[ $(wc -l < kelvo-verifier.out) == 2000002 && $(sed -n 2p kelvo-verifier.out) == "missing Case 1" ]] &&
  [[ $(tail -n 3 kelvo-verifier.out) == $'missing Case 1000000\nWRONG ANSWER\nWRONG OUTPUT' ]] &&
  [[ ! -s kelvo.tmp ]]

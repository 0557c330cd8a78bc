# What an earlier run left behind, longer than what this run writes.
printf 'kelvo-verifier\nCase 1\nWRONG ANSWER: 1.000\nEXPECTING: 10.000\nWRONG ANSWER\nWRONG OUTPUT\n' > kelvo-verifier.out
printf '1.000\n2.000\n6.000\n2.000\n9.000\n9.000\n' > kelvo.tmp

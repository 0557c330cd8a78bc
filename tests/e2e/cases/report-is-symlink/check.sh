# The report is never written through the link.
[[ -L kelvo-verifier.out && "$(cat elsewhere)" == keep ]]

# What the checking scripts share, sourced after `set -euo pipefail`: a
# scratch directory, removed when the script exits, and fail, which
# reports a failure and counts it in failures (the script exits 1 at its
# end when any failed).
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

#!/usr/bin/env bash
# kelvo-verifier's only options: --help and --version alone print to
# standard output (golden files here), exit 0 and touch no file of the
# working directory; any other arguments are ignored and the run judges as
# usual.
#   run.sh VERIFIER
set -euo pipefail
verifier=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
cases="$here/../cases"
source "$here/../../../scripts/checks.sh"

for option in help version; do
  work="$scratch/$option"
  mkdir "$work"
  cp "$cases/correct/kelvo.in" "$cases/correct/kelvo.out" "$work/"
  before=$(cd "$work" && ls -lA --time-style=full-iso)
  code=0
  (cd "$work" && "$verifier" "--$option" >"$scratch/out" 2>"$scratch/err") || code=$?
  [[ $code == 0 ]] || fail "--$option: exit status $code"
  [[ ! -s "$scratch/err" ]] || fail "--$option: wrote to standard error: $(cat "$scratch/err")"
  diff -u --label "golden $option.stdout" --label "standard output" "$here/$option.stdout" \
    "$scratch/out" || fail "--$option: standard output differs"
  after=$(cd "$work" && ls -lA --time-style=full-iso)
  [[ "$before" == "$after" ]] || fail "--$option: the working directory changed"
done

for args in "--frobnicate" "--help --version" "-h"; do
  work=$(mktemp -d -p "$scratch")
  cp "$cases/correct/kelvo.in" "$cases/correct/kelvo.out" "$work/"
  code=0
  # shellcheck disable=SC2086
  (cd "$work" && "$verifier" $args >"$scratch/out" 2>&1) || code=$?
  [[ $code == 0 && ! -s "$scratch/out" ]] || fail "'$args': exit status $code, output '$(cat "$scratch/out")'"
  cmp -s "$work/kelvo-verifier.out" "$cases/correct/expected.report" ||
    fail "'$args': not judged as without arguments"
done

if ((failures > 0)); then exit 1; fi
echo "ok: options"

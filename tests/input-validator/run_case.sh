#!/usr/bin/env bash
# Runs kelvo-input-validator once in a fresh temporary directory, its case
# file on standard input, and compares its exit status and streams with a
# case folder's golden files, byte for byte.
#
#   run_case.sh BINARY CASE_DIR
#
# CASE_DIR holds input (the case file; absent: tests/e2e/cases/NAME/kelvo.in
# for the name in a file "inputs"), args (the arguments, one a line; absent:
# none), expected.status, and expected.stdout and expected.stderr (absent:
# nothing written). With KELVO_FRONT_REGENERATE=1 the golden files are
# rewritten from what the program did.
set -euo pipefail
binary=$(realpath "$1")
case_dir=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
input="$case_dir/input"
if [[ -f "$case_dir/inputs" ]]; then input="$here/../e2e/cases/$(cat "$case_dir/inputs")/kelvo.in"; fi
args=()
if [[ -f "$case_dir/args" ]]; then mapfile -t args <"$case_dir/args"; fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
(cd "$work" && "$binary" "${args[@]}" <"$input" >stdout 2>stderr) || status=$?
if [[ ${KELVO_FRONT_REGENERATE:-0} == 1 ]]; then
  echo "$status" >"$case_dir/expected.status"
  for s in stdout stderr; do
    if [[ -s "$work/$s" ]]; then cp "$work/$s" "$case_dir/expected.$s"; else rm -f "$case_dir/expected.$s"; fi
  done
  exit 0
fi
failed=0
if [[ $status != "$(cat "$case_dir/expected.status")" ]]; then
  echo "exit status $status, expected $(cat "$case_dir/expected.status")"
  failed=1
fi
for s in stdout stderr; do
  if [[ -f "$case_dir/expected.$s" ]]; then
    cmp -s "$work/$s" "$case_dir/expected.$s" || { echo "$s differs:"; diff "$case_dir/expected.$s" "$work/$s" || true; failed=1; }
  elif [[ -s "$work/$s" ]]; then
    echo "unexpected $s:"; cat "$work/$s"; failed=1
  fi
done
[[ $(ls "$work") == "$(printf 'stderr\nstdout')" ]] || { echo "left files: $(ls "$work")"; failed=1; }
exit $failed

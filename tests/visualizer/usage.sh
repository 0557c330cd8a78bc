#!/usr/bin/env bash
# kelvo-visualizer's command lines that draw nothing: each exit status, and
# that nothing is written anywhere (the directory is compared before and
# after).
#   usage.sh BINARY
set -euo pipefail
binary=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"
printf '1\n0 10 1\n0\n' >kelvo.in
failures=0
expect() {  # STATUS ARGS...
  local want=$1 status=0
  shift
  local before
  before=$(bash "$here/tree.sh" "$tmp")
  "$binary" "$@" </dev/null >"$tmp/../stdout.$$" 2>/dev/null || status=$?
  rm -f "$tmp/../stdout.$$"
  if [[ $status != "$want" ]]; then
    echo "FAIL: kelvo-visualizer $* exits $status, not $want"
    failures=$((failures + 1))
  fi
  if [[ $(bash "$here/tree.sh" "$tmp") != "$before" ]]; then
    echo "FAIL: kelvo-visualizer $* changed the directory"
    failures=$((failures + 1))
  fi
}
expect 64
expect 64 kelvo.in
expect 64 kelvo.in x
expect 64 --case 0 kelvo.in -o out.svg
expect 64 --case -1 kelvo.in -o out.svg
expect 64 --case 1x kelvo.in -o out.svg
expect 64 kelvo.in -o
expect 64 kelvo.in a b -o out.svg
expect 64 --bogus kelvo.in -o out.svg
expect 1 missing.in -o out.svg
expect 1 kelvo.in missing.ans -o out.svg
expect 1 kelvo.in judge.ans missing-dir
expect 1 kelvo.in -o missing-dir/out.svg
"$binary" --help | grep -q '^usage: kelvo-visualizer INPUT JUDGE_ANSWER FEEDBACK_DIR' ||
  { echo "FAIL: --help"; failures=$((failures + 1)); }
# Case 2 of a file of one case: a notice that says so, exit status 0.
"$binary" --case 2 kelvo.in -o - | grep -q 'no case 2 in kelvo.in' ||
  { echo "FAIL: --case 2 of one case"; failures=$((failures + 1)); }
if ((failures > 0)); then exit 1; fi
echo "ok: every command line that draws nothing"

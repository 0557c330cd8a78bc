#!/usr/bin/env bash
# Runs kelvo-visualizer once in a fresh temporary directory and compares the
# picture it writes with a case folder's golden SVG, byte for byte:
#
#   run_case.sh BINARY CASE_DIR
#
# CASE_DIR holds kelvo.in (the case file, in work/), team.out (the team
# output, fed on standard input; absent: empty), answers.out (copied into
# work/ when present) and expected.svg. Without a file "args" the call is
# the output visualizer's, from work/:
#   kelvo-visualizer kelvo.in judge.ans ../feedback < team.out
# where judge.ans is a FIFO that nobody writes (opening it would hang), and
# the picture is ../feedback/judgeimage.svg. With "args" (one argument a
# line, @OUT@ for ../out/picture.svg) the call is the terminal's, and the
# picture is ../out/picture.svg. Nothing else may change anywhere in the
# temporary directory, and the exit status must be 0.
# With KELVO_VIS_REGENERATE=1 the golden file is rewritten instead.
set -euo pipefail
binary=$(realpath "$1")
case_dir=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/work" "$tmp/feedback" "$tmp/out"
cp "$case_dir/kelvo.in" "$tmp/work/"
[[ -f "$case_dir/answers.out" ]] && cp "$case_dir/answers.out" "$tmp/work/"
mkfifo "$tmp/work/judge.ans"
team=/dev/null
[[ -f "$case_dir/team.out" ]] && team="$case_dir/team.out"

before=$(bash "$here/tree.sh" "$tmp")
status=0
if [[ -f "$case_dir/args" ]]; then
  mapfile -t args <"$case_dir/args"
  args=("${args[@]//@OUT@/../out/picture.svg}")
  picture="$tmp/out/picture.svg"
  (cd "$tmp/work" && timeout 60 "$binary" "${args[@]}" <"$team") || status=$?
  added="./out/picture.svg"
else
  picture="$tmp/feedback/judgeimage.svg"
  (cd "$tmp/work" && timeout 60 "$binary" kelvo.in judge.ans ../feedback <"$team") || status=$?
  added="./feedback/judgeimage.svg"
fi
after=$(bash "$here/tree.sh" "$tmp" | grep -v "^f $added ")
if [[ $status != 0 ]]; then
  echo "FAIL: exit status $status"
  exit 1
fi
if [[ "$before" != "$after" ]]; then
  echo "FAIL: the run changed more than $added:"
  diff <(echo "$before") <(echo "$after") || true
  exit 1
fi
if [[ ${KELVO_VIS_REGENERATE:-0} == 1 ]]; then
  cp "$picture" "$case_dir/expected.svg"
  echo "regenerated $case_dir/expected.svg"
  exit 0
fi
if ! cmp -s "$picture" "$case_dir/expected.svg"; then
  echo "FAIL: the picture differs from expected.svg:"
  diff "$case_dir/expected.svg" "$picture" | head -20 || true
  exit 1
fi
echo "ok: $(basename "$case_dir")"

#!/usr/bin/env bash
# Runs one judging system's front-end once, under its real calling
# convention, in a fresh temporary directory, and compares what it leaves
# with a case folder's golden files, byte for byte.
#
#   run_case.sh PROGRAM BINARY VERIFIER CASE_DIR
#
# PROGRAM is the program's folder in src/programs/programs.list (validator,
# checker, comparator, ...); BINARY the program; VERIFIER
# kelvo-verifier, whose verdict the front-end must give in its own
# convention on the same inputs; CASE_DIR a folder tests/front-ends/PROGRAM/NAME.
#
# Inputs: when tests/e2e/cases/NAME exists (or the one a file "inputs"
# names), its kelvo.in, kelvo.out and setup.sh make the working directory; the folder's own kelvo.in, kelvo.out
# and setup.sh come after them (either may be absent). The judges' answer
# file is judge.ans, a FIFO that nobody writes: a program that opened it
# would hang (the run is stopped after 120 s), so it must never be touched.
#
# The call: the program's own under its system, from programs.list (its CALL
# with kelvo.in, judge.ans, kelvo.out and ../feedback/), from the working
# directory, which is made read-only first; a program whose STDIN is the
# team output gets kelvo.out through a pipe (a file "feed" holding "file"
# redirects it from the file instead). A file "mode" holding "result" adds
# ../result/out, one holding "appes" ../result/out -appes (testlib's result
# file). For example, kelvo-validator kelvo.in judge.ans ../feedback/.
# A file "args" replaces the arguments, one a line, with @FEEDBACK@ for
# ../feedback/ and @RESULT@ for ../result/out.
#
# Golden files: expected.status (the exit status), expected.stdout and
# expected.stderr (absent: nothing written), expected.judgemessage and
# expected.teammessage (the validator's feedback files; absent: no such
# file), expected.result (the checker's result file; absent: none). The
# feedback folder must hold nothing else, and nothing may change anywhere
# else: the temporary directory is compared before and after, and, where
# strace is installed (and not under the sanitizers), the run must start no
# process and open nothing for writing but the feedback and result files. max-rss-kb bounds peak
# resident memory in kilobytes (GNU time), plus KELVO_RSS_ALLOWANCE_KB.
# check.sh, when present, runs in the temporary directory afterwards.
# A file "varies" marks a case whose inputs are random (setup.sh): its
# messages are compared with every quoted text and every described byte
# replaced by <text>, and must be printable ASCII.
#
# The verdict must be the verifier's on the same two files (when the case
# comes from tests/e2e/cases and has no "args"): the exit status that
# programs.list gives the program for the verifier's verdict.
#
# With KELVO_FRONT_REGENERATE=1 (see regenerate.sh) the golden files are
# rewritten from what the program did instead of compared.
set -euo pipefail

program=$1
binary=$(realpath "$2")
verifier=$(realpath "$3")
case_dir=$(realpath "$4")
name=$(basename "$case_dir")
here=$(cd "$(dirname "$0")" && pwd)
e2e_name=$name
if [[ -f "$case_dir/inputs" ]]; then e2e_name=$(cat "$case_dir/inputs"); fi
e2e_dir="$here/../e2e/cases/$e2e_name"
scratch=$(mktemp -d)  # the run's directories: work, feedback, result
meta=$(mktemp -d)     # what is kept of the run: its streams, trace and memory
trap 'chmod -R u+rwx "$scratch" 2>/dev/null; rm -rf "$scratch" "$meta"' EXIT
work="$scratch/work"
mkdir "$work" "$scratch/feedback" "$scratch/result"

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

prepare() {  # DIR: the working directory's inputs
  local dir=$1 source input
  for source in "$e2e_dir" "$case_dir"; do
    [[ -d $source ]] || continue
    for input in kelvo.in kelvo.out; do
      if [[ -e "$source/$input" ]]; then cp "$source/$input" "$dir/$input"; fi
    done
    if [[ -f "$source/setup.sh" ]]; then (cd "$dir" && bash "$source/setup.sh"); fi
  done
}
prepare "$work"
mkfifo "$work/judge.ans"

# The arguments: the program's call under its system (programs.list), with
# the result file of a "mode" after it.
source "$here/../../scripts/programs.sh"
args=()
if [[ -f "$case_dir/args" ]]; then
  while IFS= read -r arg || [[ -n $arg ]]; do
    arg=${arg//@FEEDBACK@/../feedback/}
    args+=("${arg//@RESULT@/../result/out}")
  done <"$case_dir/args"
else
  mapfile -t args < <(kelvo_program_call "$program" kelvo.in judge.ans kelvo.out ../feedback/)
  case $(cat "$case_dir/mode" 2>/dev/null || echo stderr) in
    result) args+=(../result/out) ;;
    appes) args+=(../result/out -appes) ;;
  esac
fi
feed=pipe
if [[ $(kelvo_program_field "$program" STDIN) != team || -f "$case_dir/args" && ! -f "$case_dir/feed" ]]; then
  feed=none
fi
if [[ -f "$case_dir/feed" ]]; then feed=$(cat "$case_dir/feed"); fi

# What may change: the feedback and result folders only.
snapshot() {
  (cd "$scratch" && find . -path ./feedback -prune -o -path ./result -prune -o \
    -printf '%p %y %s %T@ %C@ %m %l\n' | sort)
}
chmod -R a-w "$work"
chmod u+w "$work/judge.ans"  # unchanged by the run all the same
before=$(snapshot)

tracer=()
# (Not under the sanitizers: LeakSanitizer cannot work under ptrace.)
if command -v strace >/dev/null 2>&1 && [[ -z ${ASAN_OPTIONS:-} ]]; then
  tracer=(strace -f -qq -o "$meta/trace"
    -e trace=%process,open,openat,creat,rename,renameat,renameat2,link,linkat,symlink,symlinkat,unlink,unlinkat,mkdir,mkdirat,rmdir,truncate,chmod,fchmodat)
fi
measure=()
if [[ -f "$case_dir/max-rss-kb" ]]; then
  [[ -x /usr/bin/time ]] || {
    echo "FAIL: /usr/bin/time (package time) is needed to measure memory"
    exit 1
  }
  measure=(/usr/bin/time -f %M -o "$meta/rss")
fi
run=(timeout 120 "${measure[@]}" "${tracer[@]}" "$binary" "${args[@]}")
status=0
case $feed in
  pipe) (cd "$work" && cat kelvo.out 2>/dev/null | "${run[@]}" >"$meta/stdout" 2>"$meta/stderr") || status=$? ;;
  file) (cd "$work" && "${run[@]}" <kelvo.out >"$meta/stdout" 2>"$meta/stderr") || status=$? ;;
  none) (cd "$work" && "${run[@]}" </dev/null >"$meta/stdout" 2>"$meta/stderr") || status=$? ;;
esac
after=$(snapshot)

# The files a golden name stands for: the streams, the feedback files and the
# result file, whichever program it is (absent golden: nothing written).
outputs=(expected.stdout:"$meta/stdout" expected.stderr:"$meta/stderr"
  expected.judgemessage:"$scratch/feedback/judgemessage.txt"
  expected.teammessage:"$scratch/feedback/teammessage.txt"
  expected.result:"$scratch/result/out")

# For a case with random inputs: the output with its input texts masked.
mask() {
  if [[ -f "$case_dir/varies" ]]; then
    sed -E 's/"([^"\\]|\\.)*"/<text>/g; s/holds (a blank|a tab|a line end|a carriage return)/holds <text>/g' "$1"
  else
    cat "$1"
  fi
}

if [[ ${KELVO_FRONT_REGENERATE:-0} == 1 ]]; then
  echo "$status" >"$case_dir/expected.status"
  for pair in "${outputs[@]}"; do
    golden="$case_dir/${pair%%:*}" actual=${pair#*:}
    if [[ -s $actual || (-f $actual && $actual != "$meta"/*) ]]; then mask "$actual" >"$golden"; else rm -f "$golden"; fi
  done
  echo "regenerated: $program/$name"
  exit 0
fi

[[ $status == "$(cat "$case_dir/expected.status")" ]] ||
  fail "exit status $status, expected $(cat "$case_dir/expected.status")"
for pair in "${outputs[@]}"; do
  golden="$case_dir/${pair%%:*}" actual=${pair#*:}
  if [[ -f $golden ]]; then
    if [[ ! -f $actual ]]; then
      fail "$(basename "$actual") was not written"
    elif ! cmp -s "$golden" <(mask "$actual"); then
      fail "$(basename "$actual") differs from ${pair%%:*} (control characters shown as ^X, M-x):"
      diff -u -a --label "${pair%%:*}" --label "$(basename "$actual")" "$golden" <(mask "$actual") | head -20 | cat -v || true
    elif [[ -f "$case_dir/varies" ]] && LC_ALL=C grep -q '[^ -~]' "$actual"; then
      fail "$(basename "$actual") holds bytes outside printable ASCII"
    fi
  elif [[ $actual == "$meta"/* && -s $actual ]]; then
    fail "wrote to $(basename "$actual"): $(head -c 300 "$actual" | cat -v)"
  elif [[ $actual != "$meta"/* && -e $actual ]]; then
    fail "$(basename "$actual") exists, but no golden ${pair%%:*} says it should"
  fi
done
extra=$(cd "$scratch/feedback" && ls -A | grep -vxE 'judgemessage.txt|teammessage.txt' || true)
[[ -z $extra ]] || fail "the feedback folder holds more: $extra"
extra=$(cd "$scratch/result" && ls -A | grep -vx out || true)
[[ -z $extra ]] || fail "the result folder holds more: $extra"
[[ "$before" == "$after" ]] || fail "something changed outside the feedback and result folders: $(diff <(echo "$before") <(echo "$after") | head -10)"

if [[ -f "$meta/trace" ]]; then
  processes=$(grep -cE '^[0-9]+ +(execve|execveat)\(' "$meta/trace" || true)
  [[ $processes == 1 ]] || fail "started another program: $(grep -E 'execve' "$meta/trace" | head -3)"
  if grep -qE '^[0-9]+ +(fork|vfork|clone|clone3)\(' "$meta/trace"; then
    fail "created a process: $(grep -E '(fork|clone)' "$meta/trace" | head -3)"
  fi
  if grep -E 'judge\.ans' "$meta/trace" | grep -vq execve; then
    fail "touched the judges' answer file: $(grep 'judge\.ans' "$meta/trace" | grep -v execve | head -2)"
  fi
  writes=$(grep -E '(O_WRONLY|O_RDWR|O_CREAT|creat\(|rename|link\(|linkat|symlink|unlink|mkdir|rmdir|truncate|chmod)' "$meta/trace" |
    grep -vE '"\.\./(feedback/(judgemessage|teammessage)\.txt|result/out)"' |
    grep -vE '"/dev/(null|tty)"' | grep -v '= -1 ' || true)
  [[ -z $writes ]] || fail "wrote outside the feedback and result files: $(head -3 <<<"$writes")"
fi

if ((${#measure[@]} > 0)); then
  rss=$(tail -n 1 "$meta/rss")
  limit=$(($(cat "$case_dir/max-rss-kb") + ${KELVO_RSS_ALLOWANCE_KB:-0}))
  if [[ ! $rss =~ ^[0-9]+$ ]]; then
    fail "could not measure peak memory: $(cat "$meta/rss")"
  elif ((rss > limit)); then
    fail "peak resident memory ${rss} kB, above ${limit} kB"
  fi
fi

# The verifier's verdict on the same files.
if [[ -d $e2e_dir && ! -f "$case_dir/args" && ! -f "$case_dir/kelvo.in" && ! -f "$case_dir/kelvo.out" ]]; then
  mkdir "$scratch/verifier"
  prepare "$scratch/verifier"
  verdict=0
  (cd "$scratch/verifier" && "$verifier" >/dev/null 2>&1 </dev/null) || verdict=$?
  want=$(kelvo_program_status "$program" "$verdict")
  [[ $status == "$want" ]] || fail "exit status $status, where kelvo-verifier's $verdict calls for $want"
  if [[ $(kelvo_program_field "$program" CONVENTION) == cms && $verdict != 3 ]]; then
    outcome=$(head -n 1 "$meta/stdout")
    [[ $outcome == "$([[ $verdict == 0 ]] && echo 1.0 || echo 0.0)" ]] ||
      fail "outcome $outcome, where kelvo-verifier's $verdict calls for another"
  fi
fi

if [[ -f "$case_dir/check.sh" ]]; then
  (cd "$scratch" && META=$meta bash "$case_dir/check.sh") || fail "check.sh failed"
fi

if ((failures > 0)); then exit 1; fi
echo "ok: $program/$name"

#!/usr/bin/env bash
# Times the whole kelvo-verifier process against kelvo-verifier-literal (the
# literal formula behind standard streams) on heavy generated judging
# directories of every shape of bench/shapes.h, after checking that both
# leave the same report and copy and return the same verdict, and prints the
# worst ratio over them all; then the judging systems' programs
# (src/programs/programs.list: kelvo-validator, kelvo-checker, ...) beside kelvo-verifier on
# the same files, each called as its system calls it, and their peak memory
# for team outputs from 1 MiB to KELVO_BENCH_FLOOD_MIB (256) MiB read
# through a pipe.
#
#   bench/run-bench.sh [BUILD_DIR] [RUNS]
#
# BUILD_DIR defaults to build-bench at the top of the repository; RUNS (5)
# is how many timed runs each command gets, taken in turn (A B A B ...).
# KELVO_BENCH_CASES (400) sets the cases per heavy file,
# KELVO_BENCH_EMPTY_CASES (a million) those of the file of empty cases,
# KELVO_BENCH_ONE_CASES (100,000) those of a file of one circle a case, and
# KELVO_BENCH_MILLION_CASES (a million) those of the files of one and of two
# circles a case; on a million cases the literal verifier (about 20 s on
# empty ones, 30 to 35 s on one or two circles each) gets at most 3 runs.
# KELVO_BENCH_MICRO=1 also runs the Google Benchmark of the sweep alone.
# Prints medians; never fails on a slow machine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build-bench}")  # absolute: the timing cds into work dirs
runs=${2:-5}
cases=${KELVO_BENCH_CASES:-400}
empty_cases=${KELVO_BENCH_EMPTY_CASES:-1000000}
one_cases=${KELVO_BENCH_ONE_CASES:-100000}
million_cases=${KELVO_BENCH_MILLION_CASES:-1000000}

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKELVO_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null
verifier="$build/kelvo-verifier"
# The judging systems' programs, by folder, and how each is called.
source "$root/scripts/programs.sh"
mapfile -t fronts < <(kelvo_judging_programs)
literal="$build/bench/kelvo-verifier-literal"
generate="$build/bench/kelvo-bench-cases"
if [[ ! -x "$literal" ]]; then
  echo "run-bench: $literal was not built (is Google Benchmark installed?)" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Wall seconds of one run of $2 in directory $1, read from bash's own clock
# where it has one (no process to start for it), else from date.
time_once() {
  local start end
  cd "$1"
  if [[ -n ${EPOCHREALTIME:-} ]]; then
    start=$EPOCHREALTIME
    "$2" >/dev/null 2>&1 </dev/null || true
    end=$EPOCHREALTIME
  else
    start=$(date +%s.%N)
    "$2" >/dev/null 2>&1 </dev/null || true
    end=$(date +%s.%N)
  fi
  cd - >/dev/null
  awk -v a="${start/,/.}" -v b="${end/,/.}" 'BEGIN { printf "%.6f\n", b - a }'
}

median() {
  sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# Runs a command once in a copy of the directory; prints its exit status.
outcome() {
  local dir=$1 cmd=$2 out=$3 status=0
  rm -rf "$out"
  mkdir "$out"
  cp "$dir/kelvo.in" "$dir/kelvo.out" "$out/"
  (cd "$out" && "$cmd" >/dev/null 2>&1 </dev/null) || status=$?
  echo "$status"
}

# One front-end's run in directory $1, as its system calls it (the judges'
# answer is named but never read; the team output of the validator comes
# on standard input).
# Each program's binary, call and standard input, looked up once, so that
# a timed run costs no lookup.
declare -A front_binary=() front_call=() front_stdin=() front_convention=()
for front in "${fronts[@]}"; do
  front_binary[$front]="$build/$(kelvo_program_field "$front" NAME)"
  front_call[$front]=$(kelvo_program_field "$front" CALL)
  front_stdin[$front]=$(kelvo_program_field "$front" STDIN)
  front_convention[$front]=$(kelvo_program_field "$front" CONVENTION)
done
run_front() {  # DIR PROGRAM [TEAM_OUTPUT]
  local team=${3:-kelvo.out} parts arg args=()
  IFS=, read -ra parts <<<"${front_call[$2]}"
  for arg in "${parts[@]}"; do
    arg=${arg//@IN@/kelvo.in}
    arg=${arg//@ANS@/$team}
    arg=${arg//@OUT@/$team}
    args+=("${arg//@FEEDBACK@/$1/feedback/}")
  done
  if [[ ${front_stdin[$2]} == team ]]; then
    "${front_command[@]}" "${front_binary[$2]}" "${args[@]}" <"$team"
  else
    "${front_command[@]}" "${front_binary[$2]}" "${args[@]}"
  fi
}
front_command=()

# Wall seconds of one front-end run in directory $1.
time_front() {  # DIR PROGRAM
  local start end
  cd "$1"
  start=${EPOCHREALTIME:-$(date +%s.%N)}
  run_front "$1" "$2" >/dev/null 2>&1 </dev/null || true
  end=${EPOCHREALTIME:-$(date +%s.%N)}
  cd - >/dev/null
  awk -v a="${start/,/.}" -v b="${end/,/.}" 'BEGIN { printf "%.6f\n", b - a }'
}

# "accepted" when the front-end accepts the directory's answers.
front_accepts() {  # DIR PROGRAM
  local status=0 out
  mkdir -p "$1/feedback"
  out=$(cd "$1" && run_front "$1" "$2" 2>/dev/null) || status=$?
  if [[ $status == "$(kelvo_program_status "$2" 0)" ]] &&
    [[ ${front_convention[$2]} != cms || $out == 1.0 ]]; then
    echo accepted
  else
    echo "not accepted (exit $status)"
  fi
}

front_rows=()
printf '%-14s %8s %14s %14s %12s %12s %8s\n' shape cases "program ms" "literal ms" \
  "program us" "literal us" ratio
# SHAPE or SHAPE:CASES (else KELVO_BENCH_CASES); the slow shapes after two-centres.
shapes=(scattered dense surrounding on-observer beside mixed-observer few-centres huge opposite
  two-centres antipodal antipodal-one antipodal-far antipodal-full antipodal-2e26 quarter-turns
  hidden-surrounding hidden-quarter-turns shallow-pairs wide-pairs "one-circle:$one_cases"
  "one-circle:$million_cases" "two-circles:$million_cases" "empty:$empty_cases")
worst_ratio=
worst_shape=
for entry in "${shapes[@]}"; do
  shape=${entry%%:*}
  n=$cases
  if [[ $entry == *:* ]]; then n=${entry#*:}; fi
  dir="$work/$shape-$n"
  mkdir "$dir"
  (cd "$dir" && "$generate" "$shape" "$n" 20240601)

  # Same verdict, same report, same copy.
  a=$(outcome "$dir" "$verifier" "$work/a")
  b=$(outcome "$dir" "$literal" "$work/b")
  if [[ $a != "$b" ]] || ! cmp -s "$work/a/kelvo-verifier.out" "$work/b/kelvo-verifier.out" ||
    ! cmp -s "$work/a/kelvo.tmp" "$work/b/kelvo.tmp"; then
    echo "run-bench: $shape: the two verifiers disagree (exit $a against $b)" >&2
    exit 1
  fi
  verdict=$(tail -n 1 "$work/a/kelvo-verifier.out")

  literal_runs=$runs
  if [[ $n -ge 1000000 && $literal_runs -gt 3 ]]; then literal_runs=3; fi
  : >"$work/ta"
  : >"$work/tb"
  time_once "$dir" "$verifier" >/dev/null  # warm-up
  for ((i = 0; i < runs; i++)); do
    time_once "$dir" "$verifier" >>"$work/ta"
    if ((i < literal_runs)); then time_once "$dir" "$literal" >>"$work/tb"; fi
  done
  ta=$(median <"$work/ta")
  tb=$(median <"$work/tb")

  # The front-ends on the same files, in turn with the verifier.
  front_row=$(printf '%-14s %8d' "$shape" "$n")
  for front in "${fronts[@]}"; do
    got=$(front_accepts "$dir" "$front")
    if [[ $got != accepted ]]; then
      echo "run-bench: $shape: kelvo-$front: $got, where kelvo-verifier says $verdict" >&2
      exit 1
    fi
    : >"$work/tv"
    : >"$work/tf"
    time_front "$dir" "$front" >/dev/null  # warm-up
    for ((i = 0; i < runs; i++)); do
      time_once "$dir" "$verifier" >>"$work/tv"
      time_front "$dir" "$front" >>"$work/tf"
    done
    tv=$(median <"$work/tv")
    tf=$(median <"$work/tf")
    front_row+=$(awk -v v="$tv" -v f="$tf" 'BEGIN { printf " %9.2f %9.2f %5.2f", v * 1000, f * 1000, f / v }')
  done
  front_rows+=("$front_row")
  # The ratio of each pair of runs taken in turn, and their median: a drift
  # of the machine's speed moves both runs of a pair alike.
  ratio=$(paste -d ' ' <(head -n "$literal_runs" "$work/ta") "$work/tb" |
    awk '{ printf "%.6f\n", $2 / $1 }' | median)
  ratio=$(awk -v r="$ratio" 'BEGIN { printf "%.2f", r }')
  awk -v s="$shape" -v n="$n" -v a="$ta" -v b="$tb" -v r="$ratio" -v v="$verdict" 'BEGIN {
    printf "%-14s %8d %14.2f %14.2f %12.3f %12.3f %7.1fx  %s\n",
      s, n, a * 1000, b * 1000, a / n * 1e6, b / n * 1e6, r, v }'
  if [[ -z $worst_ratio ]] || awk -v r="$ratio" -v w="$worst_ratio" 'BEGIN { exit !(r < w) }'; then
    worst_ratio=$ratio
    worst_shape=$shape
  fi
  rm -rf "$dir"
done
echo "worst ratio: ${worst_ratio}x ($worst_shape)"
echo "medians of $runs runs (the literal verifier: at most 3 on files of a million cases);"
echo "per-case times are whole-process times divided by the cases"
echo "ratio: the median of the ratios of the pairs of runs (a literal run each, beside the"
echo "verifier's run before it)"

echo
echo "front-ends beside kelvo-verifier (whole-process medians in ms, each beside a verifier run"
echo "taken in turn with it; ratio = front-end / verifier):"
printf '%-14s %8s' shape cases
for front in "${fronts[@]}"; do printf ' %9s %9s %5s' verifier "$front" ratio; done
echo
for row in "${front_rows[@]}"; do echo "$row"; done

# Peak memory against the size of the team output, read through a pipe:
# one case whose right answer follows a flood of blanks, so that every byte
# is read (a presentation error).
if [[ -x /usr/bin/time ]]; then
  echo
  echo "peak resident memory (kB) against the team output's size, read through a pipe:"
  printf '%-14s' "team output"
  for front in "${fronts[@]}"; do printf ' %11s' "$front"; done
  echo
  mem="$work/memory"
  mkdir -p "$mem/feedback"
  printf '1\n0 10 1\n0\n' >"$mem/kelvo.in"
  for mib in 1 "${KELVO_BENCH_FLOOD_MIB:-256}"; do
    printf '%-14s' "$mib MiB"
    for front in "${fronts[@]}"; do
      fifo="$mem/team"
      rm -f "$fifo"
      mkfifo "$fifo"
      { head -c "$((mib * 1024 * 1024 - 6))" /dev/zero | tr '\0' ' '; printf '2.000\n'; } >"$fifo" &
      (cd "$mem" && front_command=(/usr/bin/time -f %M -o "$mem/rss") &&
        run_front "$mem" "$front" team >/dev/null 2>&1) || true
      wait
      printf ' %11s' "$(tail -n 1 "$mem/rss")"
    done
    echo
  done
fi

if [[ ${KELVO_BENCH_MICRO:-0} == 1 ]]; then
  "$build/bench/kelvo_sweep_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
fi

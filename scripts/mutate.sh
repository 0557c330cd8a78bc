#!/usr/bin/env bash
# Plants each fault of tests/mutants/faults.tsv in turn in a scratch copy of
# the tree, builds it and runs the tests, and prints the faults that no test
# caught (the survivors) and a table of every fault.
#
#   scripts/mutate.sh [-j N] [--full] [--keep] [--list FILE] [ID...]
#
#   -j N       N scratch copies, one fault in each at a time (default 2); each
#              builds and tests with one job, so N is the whole load
#   --full     run the whole suite on every fault, not only the tests its
#              entry names (much slower)
#   --keep     keep the scratch copies (under $KELVO_MUTATE_DIR, by default
#              /tmp/kelvo-mutate) for a later run: only what a fault touches
#              is rebuilt then
#   --list F   another list of faults
#   ID...      only these faults
#
# Every entry's original text must occur exactly once in its file: a stale
# entry (after code has moved) stops the run before anything is built.
# Survivors listed in tests/mutants/margins.md are safety margins (no input
# shows them) and are reported apart.
# Exit status: 0 when no fault survived outside the margins, 1 when one did,
# 2 for a stale or malformed entry, a fault that does not build, or tests
# that fail unmutated.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
list="$root/tests/mutants/faults.tsv"
jobs=2
full=0
keep=0
only=()
while (($# > 0)); do
  case "$1" in
    -j) jobs=$2; shift 2 ;;
    -j*) jobs=${1#-j}; shift ;;
    --full) full=1; shift ;;
    --keep) keep=1; shift ;;
    --list) list=$(realpath "$2"); shift 2 ;;
    -h | --help) awk 'NR > 1 && !/^#/ { exit } NR > 1 { sub(/^# ?/, ""); print }' "$0"; exit 0 ;;
    -*) echo "mutate.sh: unknown option $1" >&2; exit 2 ;;
    *) only+=("$1"); shift ;;
  esac
done
[[ "$jobs" =~ ^[1-9][0-9]*$ ]] || { echo "mutate.sh: -j needs a positive number" >&2; exit 2; }

work=${KELVO_MUTATE_DIR:-/tmp/kelvo-mutate}
mkdir -p "$work"
results="$work/results"
rm -rf "$results"
mkdir -p "$results"

# The entries, one a line: id, file, original, replacement, what it breaks,
# the tests (a ctest regular expression) expected to catch it. Checked here,
# all of them, against the tree as it is.
entries="$work/entries.tsv"
python3 - "$root" "$list" "$entries" "${only[@]}" <<'PY'
import sys
root, path, out, only = sys.argv[1], sys.argv[2], sys.argv[3], set(sys.argv[4:])
rows, problems, seen = [], [], set()
for number, line in enumerate(open(path, encoding="utf-8"), 1):
    line = line.rstrip("\n")
    if not line.strip() or line.startswith("#"):
        continue
    fields = line.split("\t")
    if len(fields) != 6:
        problems.append(f"{path}:{number}: {len(fields)} fields, not 6")
        continue
    ident, name, original, replacement, breaks, tests = fields
    if ident in seen:
        problems.append(f"{path}:{number}: {ident} listed twice")
    seen.add(ident)
    if only and ident not in only:
        continue
    try:
        text = open(f"{root}/{name}", encoding="utf-8").read()
    except OSError as e:
        problems.append(f"{path}:{number}: {ident}: {name}: {e.strerror}")
        continue
    found = text.count(original)
    if not original or found != 1:
        problems.append(f"{path}:{number}: {ident}: the original text is found {found} times "
                        f"in {name}, not once: {original!r}")
    if not tests:
        problems.append(f"{path}:{number}: {ident}: no tests named")
    rows.append(line)
margins_path = f"{root}/tests/mutants/margins.md"
import re
margins = []
try:
    for line in open(margins_path, encoding="utf-8"):
        m = re.match(r"\| `([^`]+)` \|", line)
        if m:
            margins.append(m.group(1))
except OSError:
    pass
for ident in margins:
    if path == f"{root}/tests/mutants/faults.tsv" and ident not in seen:
        problems.append(f"{margins_path}: {ident} is no fault of {path}")
open(out + ".margins", "w", encoding="utf-8").write("".join(m + "\n" for m in margins))
missing = only - seen
for ident in sorted(missing):
    problems.append(f"no fault {ident} in {path}")
if problems:
    print("mutate.sh: the list of faults does not match the tree:", file=sys.stderr)
    for p in problems:
        print("  " + p, file=sys.stderr)
    sys.exit(2)
open(out, "w", encoding="utf-8").write("".join(r + "\n" for r in rows))
PY
count=$(wc -l <"$entries")
echo "mutate.sh: $count faults, $jobs scratch copies, $( ((full)) && echo 'the whole suite' || echo 'the tests each names')"

# Scratch copies of the tree as it is (tracked and untracked files, not
# ignored ones), each with its build directory.
copy_tree() {
  local slot=$1
  mkdir -p "$slot/src"
  # Only files that differ are copied (with a new time stamp), so that a kept
  # copy rebuilds only what changed.
  (cd "$root" && git ls-files -z --cached --others --exclude-standard) |
    while IFS= read -r -d '' f; do
      [[ -f "$root/$f" ]] || continue
      if ! cmp -s "$root/$f" "$slot/src/$f"; then
        mkdir -p "$(dirname "$slot/src/$f")"
        cp -p "$root/$f" "$slot/src/$f" && touch "$slot/src/$f"
      fi
    done
}
build_slot() {
  local slot=$1
  cmake -S "$slot/src" -B "$slot/build" -DCMAKE_BUILD_TYPE=Release -DKELVO_BUILD_BENCH=OFF \
    -DKELVO_BUILD_FUZZ=OFF -DKELVO_WERROR=OFF >"$slot/configure.log" 2>&1 &&
    cmake --build "$slot/build" -j 1 >"$slot/build.log" 2>&1
}

# Plants entry line $2 in the copy in $1 (the file is restored from a
# pristine copy afterwards).
plant() {
  python3 - "$@" <<'PY'
import sys
slot, line = sys.argv[1], sys.argv[2]
ident, name, original, replacement, _, _ = line.split("\t")
path = f"{slot}/src/{name}"
text = open(path, encoding="utf-8").read()
if text.count(original) != 1:
    sys.exit(f"{ident}: the original text is not found once in the scratch copy of {name}")
open(path, "w", encoding="utf-8").write(text.replace(original, replacement, 1))
PY
}

failed_tests() {  # the names ctest lists as failed in its log $1: the first three, and how many
  sed -n 's/^[[:space:]]*[0-9]* - \([^ ]*\) (.*)$/\1/p' "$1" | sort -u |
    awk '{ n++; if (n <= 3) names = names (n > 1 ? " " : "") $0 }
         END { if (n > 3) names = names " +" (n - 3) " more"; print names }'
}

run_tests() {  # slot, regex (empty: all), log
  local regex_args=()
  [[ -n "$2" ]] && regex_args=(-R "$2")
  ctest --test-dir "$1/build" -j 1 --timeout 300 "${regex_args[@]}" >"$3" 2>&1
}

worker() {
  local w=$1 slot="$work/copy-$1"
  copy_tree "$slot"
  if ! build_slot "$slot"; then
    echo "mutate.sh: scratch copy $w does not build unmutated; see $slot/build.log" >&2
    echo broken >"$results/slot-$w"
    return
  fi
  echo ready >"$results/slot-$w"
  while true; do
    local k
    k=$(flock "$work/queue.lock" bash -c 'k=$(cat "$1"); echo $((k + 1)) >"$1"; echo "$k"' _ \
      "$work/queue")
    ((k < count)) || break
    local line
    line=$(sed -n "$((k + 1))p" "$entries")
    local ident name tests
    ident=$(cut -f1 <<<"$line")
    name=$(cut -f2 <<<"$line")
    tests=$(cut -f6 <<<"$line")
    ((full)) && tests=""
    local log="$results/$ident.log" out="$results/$ident.result"
    cp "$slot/src/$name" "$slot/pristine"
    plant "$slot" "$line"
    local started=$SECONDS
    if ! cmake --build "$slot/build" -j 1 >"$log" 2>&1; then
      printf 'BUILD FAILED\n' >"$out"
    elif run_tests "$slot" "$tests" "$log.tests"; then
      printf 'SURVIVED\n' >"$out"
    else
      local caught
      caught=$(failed_tests "$log.tests")
      printf '%s\n' "${caught:-the test run failed}" >"$out"
    fi
    cp "$slot/pristine" "$slot/src/$name"  # a new time stamp: rebuilt next time
    echo "  $ident: $(cat "$out") ($((SECONDS - started)) s)"
  done
}

echo 0 >"$work/queue"
: >"$work/queue.lock"

# The tests the entries name must pass unmutated; the first copy checks that
# before it takes a fault, the others build meanwhile.
baseline() {
  local slot="$work/copy-0"
  copy_tree "$slot"
  build_slot "$slot" || { echo "mutate.sh: the tree does not build; see $slot/build.log" >&2; return 1; }
  local all
  all=$(cut -f6 "$entries" | paste -sd'|')
  ((full)) && all=""
  if ! run_tests "$slot" "$all" "$work/baseline.log"; then
    echo "mutate.sh: tests fail unmutated: $(failed_tests "$work/baseline.log")" >&2
    return 1
  fi
}

pids=()
for ((w = 1; w < jobs; ++w)); do
  worker "$w" &
  pids+=($!)
done
if ! baseline; then
  echo 1000000 >"$work/queue"  # the other copies take no fault
  for pid in "${pids[@]}"; do wait "$pid" || true; done
  exit 2
fi
worker 0 &
pids+=($!)
for pid in "${pids[@]}"; do wait "$pid"; done

# The table, in the list's order.
survivors=()
margins=()
broken=()
id_width=$(cut -f1 "$entries" | awk '{ if (length($0) > w) w = length($0) } END { print w + 1 }')
file_width=$(cut -f2 "$entries" | awk '{ if (length($0) > w) w = length($0) } END { print w + 1 }')
printf '\n%-*s %-*s %s\n' "$id_width" "fault" "$file_width" "file" "caught by"
while IFS=$'\t' read -r ident name _ _ breaks _; do
  result=$(cat "$results/$ident.result" 2>/dev/null || echo "NOT RUN")
  printf '%-*s %-*s %s\n' "$id_width" "$ident" "$file_width" "$name" "$result"
  case "$result" in
    SURVIVED)
      if grep -qxF "$ident" "$entries.margins"; then
        margins+=("$ident: $breaks")
      else
        survivors+=("$ident: $breaks")
      fi
      ;;
    "BUILD FAILED" | "NOT RUN") broken+=("$ident: $result") ;;
  esac
done <"$entries"

if ((${#broken[@]} > 0)); then
  printf '\nFaults not tried (see %s):\n' "$results"
  printf '  %s\n' "${broken[@]}"
fi
if ((${#margins[@]} > 0)); then
  printf '\nSurvivors that are safety margins (tests/mutants/margins.md):\n'
  printf '  %s\n' "${margins[@]}"
fi
if ((${#survivors[@]} > 0)); then
  printf '\nSurvivors:\n'
  printf '  %s\n' "${survivors[@]}"
else
  printf '\nNo survivors outside the safety margins.\n'
fi
((keep)) || rm -rf "$work"/copy-*
((${#broken[@]} == 0)) || exit 2
((${#survivors[@]} == 0)) || exit 1

#!/usr/bin/env bash
# scripts/package.sh's problem packages checked by scripts/check-package.sh,
# and the check shown to catch what an importer would refuse:
#
#   problem.sh BUILD_DIR [CASE_DIR]
#
# Writes the packages (from CASE_DIR's case files, or the sample), checks
# them, then plants one fault at a time in a copy and expects the check to
# fail; and a case file outside the canonical layout in a case directory
# makes package.sh refuse to write anything.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(realpath "$1")
cases=${2:-}
source "$root/scripts/checks.sh"

"$root/scripts/package.sh" --build "$build" --time-limit 3 "$scratch/out" ${cases:+"$cases"} >/dev/null
"$root/scripts/check-package.sh" "$scratch/out" || fail "check-package.sh refuses what package.sh wrote"
# On the sample, with every compiler of the floor and the newest: GCC 11 and
# 12, clang 13 and 16, each where installed (in CI, CI=true, all of them:
# KELVO_PACKAGE_MATRIX=1 scripts/install-deps.sh installs them).
if [[ -z $cases ]]; then
  for c in g++-11 g++-12 clang++-13 clang++-16; do
    if command -v "$c" >/dev/null 2>&1; then
      CXX=$c "$root/scripts/check-package.sh" "$scratch/out" >"$scratch/check-$c.log" 2>&1 ||
        fail "check-package.sh with $c: $(grep -m3 FAIL "$scratch/check-$c.log")"
    elif [[ ${CI:-} == true ]]; then
      fail "$c is not installed (in CI, KELVO_PACKAGE_MATRIX=1 scripts/install-deps.sh installs it)"
    fi
  done
fi
if [[ -n $cases ]]; then
  expected=$(find "$cases" -name '*.in' | wc -l)
  got=$(find "$scratch/out/icpc/kelvo/data/secret" -name '*.in' | wc -l)
  [[ $got == "$expected" ]] || fail "data/secret holds $got cases of $expected"
  for f in "$cases"/*.in; do
    cmp -s "$f" "$scratch/out/icpc/kelvo/data/secret/$(basename "$f")" || fail "$(basename "$f") is not copied as it is"
    "$build/kelvo-expected" "$f" | cmp -s - "$scratch/out/icpc/kelvo/data/secret/$(basename "$f" .in).ans" ||
      fail "$(basename "$f" .in).ans is not kelvo-expected's"
  done
fi
grep -qx 'timelimit = 3' <(cd "$scratch" && cmake -E tar xf out/kelvo.zip domjudge-problem.ini && cat domjudge-problem.ini) ||
  fail "the DOMjudge zip does not carry --time-limit 3"

# Polygon's copy of the input validator: testlib's statuses with no switch.
if g++ -O2 -std=c++20 -o "$scratch/polygon-iv" "$scratch/out/kelvo-input-validator-polygon.cpp" 2>"$scratch/polygon.log"; then
  status=0
  "$scratch/polygon-iv" --testset tests --group 1 <"$root/examples/sample/kelvo.in" || status=$?
  [[ $status == 0 ]] || fail "Polygon's input validator refuses the sample ($status)"
  status=0
  printf '1\n+1 0 1\n0\n' | "$scratch/polygon-iv" 2>/dev/null || status=$?
  [[ $status == 3 ]] || fail "Polygon's input validator gives $status on an invalid file, not 3"
else
  fail "Polygon's input validator does not compile: $(head -c 600 "$scratch/polygon.log")"
fi

# Each fault, planted in a fresh copy, must make the check fail (the
# programs, the same in every copy, compiled once).
export KELVO_CHECK_PACKAGE_CACHE="$scratch/compiled"
mkdir "$KELVO_CHECK_PACKAGE_CACHE"
plant() {  # WHAT FAILURE COMMAND (run in the copy)
  rm -rf "$scratch/copy"
  cp -R "$scratch/out" "$scratch/copy"
  (cd "$scratch/copy" && eval "$3")
  if "$root/scripts/check-package.sh" "$scratch/copy" >"$scratch/planted.log" 2>&1; then
    fail "check-package.sh passes a package with $1"
  elif ! grep -q "^FAIL: $2" "$scratch/planted.log"; then
    fail "with $1, check-package.sh fails otherwise than with \"$2\": $(grep FAIL "$scratch/planted.log" | head -3)"
  fi
}
if [[ -z $cases ]]; then
  echo "ok: the packages pass the check, and Polygon's input validator takes testlib's statuses"
  exit "$((failures > 0))"
fi
plant "no validation: custom in the legacy problem.yaml" "ICPC legacy: problem.yaml does not say validation: custom" "sed -i '/^validation:/d' icpc-legacy/kelvo/problem.yaml"
plant "the legacy format version in the 2023-07 package" "ICPC 2023-07-draft: problem.yaml does not say" "sed -i 's/2023-07-draft/legacy/' icpc/kelvo/problem.yaml"
plant "no uuid" "ICPC 2023-07-draft: problem.yaml has no uuid" "sed -i '/^uuid:/d' icpc/kelvo/problem.yaml"
plant "a wrong answer file" "ICPC 2023-07-draft secret: the output validator refuses" "sed -i '1s/.*/1.000/' icpc/kelvo/data/secret/*.ans"
plant "an answer file of two decimals" "ICPC legacy sample: the output validator refuses" "sed -i '1s/0\$//' icpc-legacy/kelvo/data/sample/*.ans"
plant "a case file with a carriage return" "ICPC 2023-07-draft sample: the input validator refuses" "sed -i '1s/\$/\r/' icpc/kelvo/data/sample/*.in"
plant "no secret data" "ICPC legacy: no secret test case" "rm -rf icpc-legacy/kelvo/data/secret"
plant "no n_input" "CMS: task.yaml has no n_input" "sed -i '/^n_input:/d' cms/kelvo/task.yaml"
plant "a CMS answer file that is wrong" "CMS: .* gives 0.0" "sed -i '1s/.*/7.000/' cms/kelvo/output/output0.txt"
plant "no domjudge-problem.ini time limit" "DOMjudge: no time limit" \
  "mkdir z && cd z && cmake -E tar xf ../kelvo.zip && sed -i '/timelimit/d' domjudge-problem.ini && cmake -E tar cf ../kelvo.zip --format=zip \$(find . -type f | sed 's|^./||') && cd .. && rm -rf z"

# A case directory with a case file outside the canonical layout.
mkdir "$scratch/bad-cases"
printf '1\n0 10 1\n0\n' >"$scratch/bad-cases/good.in"
printf '1\n0  10 1\n0\n' >"$scratch/bad-cases/two-blanks.in"
if "$root/scripts/package.sh" --build "$build" "$scratch/bad" "$scratch/bad-cases" >/dev/null 2>"$scratch/bad.err"; then
  fail "package.sh takes a case file with two blanks"
fi
grep -q 'two-blanks.in: invalid case file: case 1, line 2, column 3' "$scratch/bad.err" ||
  fail "package.sh does not name the bad case file: $(cat "$scratch/bad.err")"

if ((failures > 0)); then exit 1; fi
echo "ok: the packages pass the check, and each planted fault fails it"

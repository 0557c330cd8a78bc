#!/usr/bin/env bash
# Builds what scripts/package.sh writes as each judging system builds it,
# with the compiler alone, and runs it:
#
#   run.sh BUILD_DIR
#
# BUILD_DIR holds the CMake build (its front-ends and
# tests/kelvo-boundary-answers). Checks that
#  - the single files compile with g++ -O2 -std=c++20 and with
#    g++ -O2 -std=gnu++20 -march=native (and clang++ -march=native where
#    clang is installed), the validator also as the ICPC problem tools
#    compile it (-std=gnu++23 -static) and through the DOMjudge zip's build
#    script, the checker also with the SSE2 kernels forced and with
#    ejudge's exit statuses (-DEJUDGE);
#  - every one of them computes the expected answers of generated case files
#    of many shapes bit for bit as the CMake build does (boundary answers,
#    see package/boundary_answers.cpp), the Windows builds as a Windows
#    build of the core does with Windows' sin and cos;
#  - every one of them leaves byte for byte what the CMake build's program
#    leaves on end-to-end cases (status, streams, feedback and result files);
#  - the packages hold what they should, and the command writes the same
#    files twice.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(realpath "$1")
cases_dir="$root/tests/e2e/cases"
source "$root/scripts/checks.sh"
gxx=${KELVO_PACKAGE_CXX:-g++}
# The folders of the judging programs that package.sh writes as single
# files, kelvo-FOLDER.cpp (src/programs/programs.list).
mapfile -t packaged < <(source "$root/scripts/programs.sh" && kelvo_packaged_judging_programs)

out="$scratch/out"
"$root/scripts/package.sh" --build "$build" "$out" >/dev/null
"$root/scripts/package.sh" --build "$build" "$scratch/again" >/dev/null
for f in $(printf 'kelvo-%s.cpp ' "${packaged[@]}") output_validator/kelvo-validator.cpp; do
  cmp -s "$out/$f" "$scratch/again/$f" || fail "$f differs between two runs of package.sh"
done
cmp -s "$out/kelvo-validator.cpp" "$out/output_validator/kelvo-validator.cpp" ||
  fail "output_validator/ does not hold the validator's single file"
[[ $(ls "$out/output_validator") == kelvo-validator.cpp ]] || fail "output_validator/ holds more than the source"
for p in "${packaged[@]}"; do
  if grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$out/kelvo-$p.cpp"; then
    fail "kelvo-$p.cpp still includes a project file"
  fi
  if grep -nE '#[[:space:]]*include[[:space:]]*<(unistd|sys/|dirent|spawn)' "$out/kelvo-$p.cpp"; then
    fail "kelvo-$p.cpp includes a header beyond the C++ standard library"
  fi
  head -20 "$out/kelvo-$p.cpp" | grep -q 'pragma GCC optimize("fp-contract=off")' ||
    fail "kelvo-$p.cpp does not turn off contraction first"
done

# The DOMjudge zip: the build script, executable, and the source.
mkdir "$scratch/domjudge"
(cd "$scratch/domjudge" && cmake -E tar xf "$out/kelvo-domjudge.zip")
[[ $(cd "$scratch/domjudge" && ls | tr '\n' ' ') == "build kelvo-validator.cpp " ]] ||
  fail "the zip holds $(ls "$scratch/domjudge" | tr '\n' ' ')"
[[ -x "$scratch/domjudge/build" ]] || fail "the zip's build script is not executable"
cmp -s "$scratch/domjudge/kelvo-validator.cpp" "$out/kelvo-validator.cpp" || fail "the zip's source differs"

# The compilers: GCC 11 and 12 and clang 13 to 16, each where installed. In
# CI (CI=true) every one must be there: KELVO_PACKAGE_MATRIX=1
# scripts/install-deps.sh installs them.
compilers=()
for c in g++-11 g++-12 clang++-13 clang++-14 clang++-15 clang++-16; do
  if command -v "$c" >/dev/null 2>&1; then
    compilers+=("$c")
  elif [[ ${CI:-} == true ]]; then
    fail "$c is not installed (in CI, KELVO_PACKAGE_MATRIX=1 scripts/install-deps.sh installs it)"
  fi
done
((${#compilers[@]} > 0)) || compilers=("$gxx")

# Every build, as name:program:command, compiled in parallel,
# KELVO_PACKAGE_JOBS at a time (default: the processors).
builds=()
for c in "${compilers[@]}"; do
  for p in "${packaged[@]}"; do
    builds+=("$p-$c:$p:$c -O2 -std=c++20" "$p-$c-native:$p:$c -O2 -std=gnu++20 -march=native")
  done
done
builds+=("validator-problemtools:validator:$gxx -g -O2 -std=gnu++23 -static"
  # The SSE2 kernels, which processors without AVX2 run.
  "checker-sse2:checker:$gxx -O2 -std=c++20 -DKELVO_FORCE_SSE2"
  "checker-sse2-native:checker:$gxx -O2 -std=gnu++20 -march=native -DKELVO_FORCE_SSE2"
  # ejudge's exit statuses, as testlib checkers are compiled for it.
  "checker-ejudge:checker-ejudge:$gxx -O2 -std=c++20 -DEJUDGE")

# The flags that would change the expected answers' bits, with -march=native
# (so that fused multiply-adds exist), each program under each compiler in
# turn: each build is refused at compile time, or its program ends every
# judgement in a judge error, or it gives the exact answers.
refused_flags=(-ffp-contract=fast -funsafe-math-optimizations -ffast-math -Ofast -mfpmath=387 -O3)
flag_builds=()
k=0
for c in "${compilers[@]}"; do
  for f in "${refused_flags[@]}"; do
    p=${packaged[k % ${#packaged[@]}]}
    k=$((k + 1))
    flag_builds+=("flag$k-$p-$c:$p:$c -O2 -std=gnu++20 -march=native $f")
  done
done

# Without C++20, a single file stops at once: one error, which names the flag.
for c in "${compilers[@]}"; do
  for p in "${packaged[@]}"; do
    log=$($c -O2 -std=c++17 -c -o /dev/null "$out/kelvo-$p.cpp" 2>&1) &&
      fail "kelvo-$p.cpp compiled as C++17 with $c"
    [[ $(grep -c 'error:' <<<"$log") == 1 ]] &&
      grep -q "error: .*kelvo-$p.cpp is C++20: compile with -std=c++20" <<<"$log" ||
      fail "kelvo-$p.cpp as C++17 with $c: not the one line that names the flag: $(head -c 600 <<<"$log")"
  done
done

mkdir "$scratch/bin"
jobs=${KELVO_PACKAGE_JOBS:-$(nproc)}
running=0
for b in "${builds[@]}" "${flag_builds[@]}"; do
  IFS=: read -r name program command <<<"$b"
  if ((running >= jobs)); then
    wait -n || true
    running=$((running - 1))
  fi
  # A compiler that hangs fails the build, not the test's time limit.
  # shellcheck disable=SC2086
  timeout 600 $command -o "$scratch/bin/$name" "$out/kelvo-${program%-ejudge}.cpp" >"$scratch/bin/$name.log" 2>&1 &
  running=$((running + 1))
done
(cd "$scratch/domjudge" && ./build >"$scratch/bin/domjudge.log" 2>&1) &
wait
built=()
for b in "${builds[@]}" "validator-domjudge:validator:the zip's build script"; do
  IFS=: read -r name program command <<<"$b"
  binary="$scratch/bin/$name"
  [[ $name == validator-domjudge ]] && binary="$scratch/domjudge/run"
  if [[ ! -x $binary ]]; then
    fail "$name ($command) did not build: $(head -c 600 "$scratch/bin/${name#validator-domjudge}.log" 2>/dev/null)"
    continue
  fi
  if [[ -s "$scratch/bin/$name.log" ]]; then fail "$name ($command) warned: $(head -c 600 "$scratch/bin/$name.log")"; fi
  built+=("$name:$program:$binary")
done

# Runs PROGRAM's binary on a case file and an answer file; prints "right"
# when every answer was judged right (a presentation error: the boundary
# answers are not in the three-decimal form), "wrong" for a wrong answer.
verdict_of() {  # PROGRAM BINARY CASE_FILE ANSWER_FILE
  local program=$1 binary=$2 cases=$3 answers=$4 dir status=0
  dir=$(mktemp -d -p "$scratch")
  case $program in
    checker | checker-ejudge)
      "$binary" "$cases" "$answers" /nonexistent-answer 2>"$dir/err" || status=$?
      case "$program $status" in
        "checker 2" | "checker-ejudge 4") echo right ;;
        "checker 1" | "checker-ejudge 5") echo wrong ;;
        *) echo "status $status: $(cat "$dir/err")" ;;
      esac
      ;;
    validator)
      "$binary" "$cases" /nonexistent-answer "$dir/" <"$answers" || status=$?
      case "$status $(cut -c1-12 "$dir/judgemessage.txt")" in
        "43 presentation") echo right ;;
        "43 wrong answer") echo wrong ;;
        *) echo "status $status: $(cat "$dir/judgemessage.txt")" ;;
      esac
      ;;
    comparator)
      "$binary" "$cases" /nonexistent-answer "$answers" >"$dir/out" 2>"$dir/err" || status=$?
      local admin
      admin=$(sed -n 2p "$dir/err")
      if [[ $status == 0 && $admin == "ADMIN_MESSAGE: presentation error"* ]]; then
        echo right
      elif [[ $status == 0 && $admin == "ADMIN_MESSAGE: wrong answer"* ]]; then
        echo wrong
      else
        echo "status $status: $(cat "$dir/err")"
      fi
      ;;
  esac
  rm -rf "$dir"
}

# Case files of many shapes: CASES cases each.
generate() {  # SEED CASES SHAPE
  awk -v seed="$1" -v cases="$2" -v shape="$3" 'function pick(lo, hi) { return lo + int(rand() * (hi - lo + 1)) }
  BEGIN {
    srand(seed)
    for (k = 0; k < cases; k++) {
      n = pick(1, 200)
      if (shape == "mixed" && rand() < 0.15) { print -pick(1, 5); continue }
      if (shape == "small") n = pick(1, 6)
      if (shape == "aligned") {
        # One circle a case, its centre along direction k mod 1440 at a
        # distance from 100 to 10^9: the answer is a chord at that
        # direction, whose last bits follow its sin and cos.
        a = ((k % 1440) * 6.283185307179586) / 1440; d = 10 ^ (2 + 7 * rand())
        r = rand() < 0.5 ? pick(1, 2147483647) : int(d * (0.001 + 1.5 * rand())) + 1
        printf "1\n%d %d %d\n", int(d * sin(a) + 0.5 * (sin(a) < 0 ? -1 : 1)), int(d * cos(a) + 0.5 * (cos(a) < 0 ? -1 : 1)), r
        continue
      }
      print n
      for (i = 0; i < n; i++) {
        if (shape == "dense") { x = pick(-30, 30); y = pick(-30, 30); r = pick(1, 3) }
        else if (shape == "surrounding") { x = pick(-5, 5); y = pick(-5, 5); r = pick(50, 100) }
        else if (shape == "wide") { x = pick(-46340, 46340); y = pick(-46340, 46340); r = pick(-46340, 46340) }
        else if (shape == "huge") { x = pick(-2147483648, 2147483647); y = pick(-2147483648, 2147483647); r = pick(-2147483648, 2147483647) }
        else if (shape == "negative") { x = pick(-1000, -1); y = pick(-1000, -1); r = -pick(1, 400) }
        else if (shape == "on-observer") { x = 0; y = 0; r = pick(-1000, 1000); if (rand() < 0.5) { x = pick(-50, 50); y = pick(-50, 50) } }
        else if (shape == "tangent") {
          # Circles through the observer: x^2 + y^2 = r^2, from (3,4,5), (5,12,13), (8,15,17), axes.
          t = pick(0, 3); m = pick(1, 2000)
          if (t == 0) { a = 3; b = 4; c = 5 } else if (t == 1) { a = 5; b = 12; c = 13 } else if (t == 2) { a = 8; b = 15; c = 17 } else { a = 0; b = 1; c = 1 }
          if (rand() < 0.5) { s = a; a = b; b = s }
          x = a * m * (rand() < 0.5 ? -1 : 1); y = b * m * (rand() < 0.5 ? -1 : 1); r = c * m
        }
        else if (shape == "small") { x = pick(-5, 5); y = pick(-5, 5); r = pick(0, 3) }
        else { x = pick(-1000, 1000); y = pick(-1000, 1000); r = pick(1, 100) }
        print x, y, r
      }
    }
    print 0
  }'
}

mkdir "$scratch/cases"
seed=11
shapes=(scattered dense surrounding wide huge negative on-observer tangent small mixed aligned)
for shape in "${shapes[@]}"; do
  count=${KELVO_PACKAGE_CASES:-40}
  # Every direction four times.
  [[ $shape == aligned ]] && count=5760
  generate "$seed" "$count" "$shape" >"$scratch/cases/$shape.in"
  seed=$((seed + 1))
done
# Two circles around the observer whose sum a fused multiply-add changes:
# expected 1073741817.9998627.
printf '2\n-96 96 268435455\n96 -96 268435454\n0\n' >"$scratch/cases/fused.in"
shapes+=(fused)
for shape in "${shapes[@]}"; do
  "$build/tests/kelvo-boundary-answers" "$scratch/cases/$shape.in" "$scratch/cases/$shape" ||
    fail "$shape: no boundary answers"
done

for entry in "${built[@]}"; do
  IFS=: read -r name program binary <<<"$entry"
  for shape in "${shapes[@]}"; do
    base="$scratch/cases/$shape"
    for kind in high:right low:right high-over:wrong low-under:wrong; do
      got=$(verdict_of "$program" "$binary" "$base.in" "$base.${kind%%:*}")
      [[ $got == "${kind#*:}" ]] || fail "$name, $shape, ${kind%%:*} answers: $got, expected ${kind#*:}"
    done
  done
done

# The flag builds: refused at compile time with the one line that names the
# flag, or every judgement of the cases above (the shapes and the case whose
# last bits a fused multiply-add changes) a judge error that names the flags
# to remove, or every one the exact answer. Never another verdict.
table=()
for b in "${flag_builds[@]}"; do
  IFS=: read -r name program command <<<"$b"
  binary="$scratch/bin/$name"
  flag=${command##* }
  compiler=${command%% *}
  if [[ ! -x $binary ]]; then
    if grep -qE "error: (#error )?\"kelvo: .*$flag|'387' unit is not supported" "$scratch/bin/$name.log"; then
      table+=("$compiler $flag ($program): refused at compile time")
    else
      fail "$name ($command) neither built nor was refused: $(head -c 600 "$scratch/bin/$name.log")"
    fi
    continue
  fi
  judge_errors=0
  exact=0
  for shape in "${shapes[@]}"; do
    base="$scratch/cases/$shape"
    for kind in high:right low:right high-over:wrong low-under:wrong; do
      got=$(verdict_of "$program" "$binary" "$base.in" "$base.${kind%%:*}")
      if [[ $got == "${kind#*:}" ]]; then
        exact=$((exact + 1))
      elif [[ $got == *"cannot judge: "*"-ffp-contract=fast"* ]]; then
        judge_errors=$((judge_errors + 1))
      else
        fail "$name ($command), $shape, ${kind%%:*} answers: $got, expected ${kind#*:} or the judge error"
      fi
    done
  done
  if ((judge_errors > 0 && exact > 0)); then
    fail "$name ($command): $judge_errors judge errors and $exact exact verdicts"
  elif ((judge_errors > 0)); then
    table+=("$compiler $flag ($program): judge error at the first judgement")
  else
    table+=("$compiler $flag ($program): exact answers")
  fi
done

# The same bytes as the CMake build's program on end-to-end cases, under
# each convention: status, standard streams and the files written.
run_program() {  # PROGRAM BINARY CASE_NAME RESULT_DIR
  local program=$1 binary=$2 name=$3 result=$4 status=0
  mkdir -p "$result/work/feedback"
  cp "$cases_dir/$name/kelvo.in" "$cases_dir/$name/kelvo.out" "$result/work/" 2>/dev/null || true
  (
    cd "$result/work"
    case $program in
      validator) "$binary" kelvo.in /nonexistent-answer feedback/ <kelvo.out ;;
      checker) "$binary" kelvo.in kelvo.out /nonexistent-answer result.xml -appes ;;
      comparator) "$binary" kelvo.in /nonexistent-answer kelvo.out ;;
    esac
  ) >"$result/stdout" 2>"$result/stderr" || status=$?
  echo "$status" >"$result/status"
}
for entry in "${built[@]}"; do
  IFS=: read -r name program binary <<<"$entry"
  if [[ $program == checker-ejudge ]]; then
    # The same messages; ejudge's statuses.
    for pair in correct:0 wrong-answer:5 crlf:4 count-above-max:6; do
      rm -rf "$scratch/a" "$scratch/b"
      run_program checker "$build/kelvo-checker" "${pair%%:*}" "$scratch/a"
      run_program checker "$binary" "${pair%%:*}" "$scratch/b"
      [[ $(cat "$scratch/b/status") == "${pair#*:}" ]] ||
        fail "$name, ${pair%%:*}: exit status $(cat "$scratch/b/status"), expected ${pair#*:}"
      cmp -s "$scratch/a/stderr" "$scratch/b/stderr" && cmp -s "$scratch/a/work/result.xml" "$scratch/b/work/result.xml" ||
        fail "$name, ${pair%%:*}: not the CMake build's message"
    done
    continue
  fi
  for e2e in correct wrong-answer not-a-number crlf two-decimals case-file-ends-early no-case-file extreme-coordinates; do
    rm -rf "$scratch/a" "$scratch/b"
    run_program "$program" "$build/kelvo-$program" "$e2e" "$scratch/a"
    run_program "$program" "$binary" "$e2e" "$scratch/b"
    diff -r "$scratch/a" "$scratch/b" >/dev/null || fail "$name, $e2e: not what the CMake build leaves: $(diff -r "$scratch/a" "$scratch/b" | head -5)"
  done
done

# Windows, where Polygon and Codeforces compile checkers (MinGW g++): where
# the cross-compiler and wine are installed, the three programs built as
# Windows would build them and run under wine, with the same checks (and so
# standard input in binary mode: a carriage return stays one), their
# expected answers against a Windows build of the core's.
mingw=$(command -v x86_64-w64-mingw32-g++-posix || command -v x86_64-w64-mingw32-g++ || true)
wine=$(command -v wine64 || command -v /usr/lib/wine/wine64 || true)
windows=0
if [[ ${CI:-} == true ]]; then
  # In CI the Windows builds never skip.
  [[ -n $mingw ]] || fail "no MinGW cross-compiler (x86_64-w64-mingw32-g++-posix): KELVO_PACKAGE_MATRIX=1 scripts/install-deps.sh installs it"
  [[ -n $wine ]] || fail "no wine64: KELVO_PACKAGE_MATRIX=1 scripts/install-deps.sh installs it"
fi
if [[ -n $mingw && -n $wine ]]; then
  export WINEDEBUG=-all WINEPREFIX="$scratch/wine"
  wineserver="$(dirname "$(realpath "$wine")")/wineserver"
  # This run's wine server ends with it.
  trap '[[ -x $wineserver ]] && "$wineserver" -k 2>/dev/null; rm -rf "$scratch"' EXIT
  # The wine prefix, made once, and its server's start-up finished.
  "$wine" cmd /c exit >/dev/null 2>&1 || true
  if [[ -x $wineserver ]]; then
    "$wineserver" -w 2>/dev/null || true
    # Then one server for every run, kept until the end: a server that
    # ends when its last client does can be ending as the next run starts,
    # under load, and that run then fails in wine itself ("recvmsg:
    # Connection reset by peer", exit status 1, nothing written).
    "$wineserver" -p 2>/dev/null || true
  fi
  for p in "${packaged[@]}"; do
    "$mingw" -O2 -std=c++20 -static -o "$scratch/bin/$p.exe" "$out/kelvo-$p.cpp" >"$scratch/bin/$p.exe.log" 2>&1 &
  done
  # Windows' sin and cos are MinGW's (the x87 unit's fsin and fcos, whose
  # last bits depend on the processor), not glibc's: the expected answers
  # there are what the judging core gives with them, so the boundary answers
  # come from a Windows build of the core, run under wine.
  "$mingw" -O2 -std=c++20 -static -ffp-contract=off -fno-fast-math -I"$root/src" -I"$root/tests/support" \
    -o "$scratch/bin/boundary-answers.exe" "$here/boundary_answers.cpp" \
    "$root"/src/{base,core,reader,stages,sweep}/*.cpp "$root"/src/kernels/kernels.cpp "$root"/src/kernels/*/kernels.cpp \
    >"$scratch/bin/boundary-answers.exe.log" 2>&1 &
  wait
  windows_shapes=(scattered wide huge tangent mixed aligned)
  mkdir "$scratch/cases-windows"
  libm_differs=()
  for shape in "${windows_shapes[@]}"; do
    base="$scratch/cases-windows/$shape"
    "$wine" "$scratch/bin/boundary-answers.exe" "$scratch/cases/$shape.in" "$base" 2>/dev/null ||
      fail "$shape: no boundary answers from the Windows build: $(head -c 600 "$scratch/bin/boundary-answers.exe.log")"
    cmp -s "$base.low" "$scratch/cases/$shape.low" && cmp -s "$base.high" "$scratch/cases/$shape.high" ||
      libm_differs+=("$shape")
  done
  for p in "${packaged[@]}"; do
    if [[ ! -f "$scratch/bin/$p.exe" || -s "$scratch/bin/$p.exe.log" ]]; then
      fail "kelvo-$p.cpp with $mingw: $(head -c 600 "$scratch/bin/$p.exe.log")"
      continue
    fi
    printf '#!/bin/sh\nexec "%s" "%s" "$@"\n' "$wine" "$scratch/bin/$p.exe" >"$scratch/bin/$p-windows"
    chmod +x "$scratch/bin/$p-windows"
    windows=$((windows + 1))
    for shape in "${windows_shapes[@]}"; do
      base="$scratch/cases-windows/$shape"
      for kind in high:right low:right high-over:wrong; do
        got=$(verdict_of "$p" "$scratch/bin/$p-windows" "$scratch/cases/$shape.in" "$base.${kind%%:*}")
        [[ $got == "${kind#*:}" ]] || fail "$p (Windows), $shape, ${kind%%:*} answers: $got, expected ${kind#*:}"
      done
    done
    for e2e in correct wrong-answer crlf no-final-line-end case-file-ends-early; do
      rm -rf "$scratch/a" "$scratch/b"
      run_program "$p" "$build/kelvo-$p" "$e2e" "$scratch/a"
      run_program "$p" "$scratch/bin/$p-windows" "$e2e" "$scratch/b"
      diff -r "$scratch/a" "$scratch/b" >/dev/null ||
        fail "$p (Windows), $e2e: not what the CMake build leaves: $(diff -r "$scratch/a" "$scratch/b" | head -5)"
    done
  done
fi

echo "compilers: ${compilers[*]}"
if ((windows > 0)); then
  echo "Windows' libm moves the expected answers of: ${libm_differs[*]:-no shape}"
fi
echo "flags that would change the expected answers:"
printf '  %s\n' "${table[@]}"
if ((failures > 0)); then exit 1; fi
echo "ok: ${#built[@]} builds of the packages, each bit for bit as the CMake build" \
  "(and $windows Windows builds under wine); ${#flag_builds[@]} builds with refused flags," \
  "each refused or exact"

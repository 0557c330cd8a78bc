#!/usr/bin/env bash
# Writes the judging systems' packages of the front-ends, generated from the
# sources (never edited by hand):
#
#   scripts/package.sh [--build DIR] [--time-limit SECONDS] OUT_DIR [CASE_DIR]
#
#   OUT_DIR/kelvo-validator.cpp    single-file sources: each is the program's
#   OUT_DIR/kelvo-checker.cpp      entry point with every file of src/ it
#   OUT_DIR/kelvo-comparator.cpp   needs, for g++ -O2 -std=c++20 FILE
#   OUT_DIR/kelvo-input-validator.cpp
#   OUT_DIR/kelvo-input-validator-polygon.cpp  (Polygon's: testlib's statuses)
#   OUT_DIR/kelvo-accepted.cpp     (the accepted submission: kelvo-expected's
#                                  answers, standard input to standard output)
#   OUT_DIR/kelvo-domjudge.zip     DOMjudge's output validator executable:
#                                  kelvo-validator.cpp and a build script that
#                                  compiles it into run with the compiler alone
#   OUT_DIR/output_validator/      the folder for an ICPC problem package
#                                  (kelvo-validator.cpp; its tools compile it)
#
# and the whole problem, with the test data of CASE_DIR (its files NAME.in;
# without it, the sample of examples/sample), each .ans written by
# kelvo-expected of the build in DIR (default: build/), after
# kelvo-input-validator has accepted the .in:
#
#   OUT_DIR/icpc/kelvo/            the ICPC problem package, 2023-07-draft
#   OUT_DIR/icpc-legacy/kelvo/     the same in the legacy layout
#   OUT_DIR/kelvo.zip              a DOMjudge problem zip (the ICPC package
#                                  with domjudge-problem.ini: the time limit,
#                                  2 s unless --time-limit; its validator
#                                  becomes the executable kelvo_cmp)
#   OUT_DIR/cms/kelvo/             a CMS task directory (italy_yaml layout)
#                                  with the comparator as check/checker
#
# docs/judging-systems.md says which documentation and sources each layout
# follows. scripts/check-package.sh checks what this writes.
#
# Each single file is an amalgamation: the C++ standard library's headers
# first, then the project's headers, each once, in the order the entry point
# first needs them, then the sources. The generic kernels (*.inl) are
# written out again at every place that includes them, since each kernel
# file compiles them inside its own namespace and instruction-set region.
# The first lines stop a compilation without C++20 at once, with one line
# that names the flag, and turn off the contraction of a * b + c into fused
# multiply-adds, which -march=native would otherwise allow: the expected
# answers must be the same bits as the CMake build's.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
src="$root/src"
usage() {
  echo "usage: scripts/package.sh [--build DIR] [--time-limit SECONDS] OUT_DIR [CASE_DIR]" >&2
  exit 64
}
build="$root/build"
time_limit=2
while (($# > 0)); do
  case $1 in
    --build) (($# >= 2)) || usage; build=$2; shift 2 ;;
    --time-limit)
      (($# >= 2)) && [[ $2 =~ ^[0-9]+(\.[0-9]+)?$ ]] || usage
      time_limit=$2
      shift 2
      ;;
    -*) usage ;;
    *) break ;;
  esac
done
if (($# < 1 || $# > 2)); then usage; fi
out=$1
case_dir=${2:-}
for program in kelvo-expected kelvo-input-validator; do
  if [[ ! -x "$build/$program" ]]; then
    echo "package: no $build/$program; build the programs first:" \
      "cmake -S . -B build && cmake --build build --target kelvo-programs" >&2
    exit 1
  fi
done
build=$(cd "$build" && pwd)
if [[ -n $case_dir && ! -d $case_dir ]]; then
  echo "package: $case_dir is not a directory" >&2
  exit 64
fi
mkdir -p "$out"
out=$(cd "$out" && pwd)

# Which programs, from where: each single file's name and its entry point
# under src/: the programs src/programs/programs.list marks packaged, each
# from its folder, and the accepted submission of a problem package.
single_files=()
while read -r name folder; do
  single_files+=("$name programs/$folder/$name.cpp")
done < <(source "$root/scripts/programs.sh" && kelvo_packaged_programs)
single_files+=("kelvo-accepted programs/expected/kelvo-accepted.cpp")

# The sources of a program: its entry point and, for every project header
# they reach, the header's source beside it (D/N.cpp for D/N.h) and those of
# the same name in D's subfolders (the kernels of each instruction set,
# kernels/*/kernels.cpp), and theirs in turn. The front-ends reach the
# judging core but not the working directory's files (src/io, the
# verifier's report and run control): the test of the packages checks that
# nothing beyond the C++ standard library is included.
program_sources() {  # ENTRY
  local -A seen=()
  local queue=("$1") file inc header base candidate
  while ((${#queue[@]} > 0)); do
    file=${queue[0]}
    queue=("${queue[@]:1}")
    [[ -z ${seen[$file]:-} ]] || continue
    seen[$file]=1
    [[ $file == *.cpp ]] && echo "$file"
    while read -r inc; do
      queue+=("$inc")
      if [[ $inc == *.h ]]; then
        base=${inc%.h}
        for candidate in "$src/$base.cpp" "$src/$(dirname "$base")"/*/"$(basename "$base").cpp"; do
          [[ -f $candidate ]] && queue+=("${candidate#"$src/"}")
        done
      fi
    done < <(sed -n 's/^[ \t]*#[ \t]*include "\(.*\)"/\1/p' "$src/$file")
  done
}

# The standard headers included outside any #if by the given files and the
# project files they include, each once.
system_headers() {
  local file
  for file in "$@"; do
    awk '
      /^[ \t]*#[ \t]*if/ { depth++ }
      /^[ \t]*#[ \t]*endif/ { depth-- }
      depth == 0 && /^[ \t]*#[ \t]*include[ \t]*</ { sub(/^[ \t]*#[ \t]*include[ \t]*/, ""); print }
    ' "$src/$file"
  done
}

# Every project file that the given files include, and theirs, for the
# standard headers' list.
included_files() {
  local -A seen=()
  local queue=("$@") file inc
  while ((${#queue[@]} > 0)); do
    file=${queue[0]}
    queue=("${queue[@]:1}")
    [[ -z ${seen[$file]:-} ]] || continue
    seen[$file]=1
    echo "$file"
    while read -r inc; do queue+=("$inc"); done < <(sed -n 's/^[ \t]*#[ \t]*include "\(.*\)"/\1/p' "$src/$file")
  done
}

declare -A emitted  # project headers already written out

# Writes `file` with its project includes resolved: a header the first time
# only, a .inl every time; standard includes outside #if dropped (they
# stand at the top), #pragma once dropped.
emit() {
  local file=$1 line inc depth=0
  echo "// ---- src/$file"
  while IFS= read -r line || [[ -n $line ]]; do
    if [[ $line =~ ^[[:space:]]*#[[:space:]]*if ]]; then depth=$((depth + 1)); fi
    if [[ $line =~ ^[[:space:]]*#[[:space:]]*endif ]]; then depth=$((depth - 1)); fi
    if [[ $line =~ ^[[:space:]]*#[[:space:]]*pragma[[:space:]]+once ]]; then continue; fi
    if [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
      inc=${BASH_REMATCH[1]}
      if [[ ! -f "$src/$inc" ]]; then
        echo "package: $file includes $inc, which is not under src/" >&2
        exit 1
      fi
      if [[ $inc == *.inl ]]; then
        emit "$inc"
        echo "// ---- (back in) src/$file"
      elif [[ -z ${emitted[$inc]:-} ]]; then
        emitted[$inc]=1
        emit "$inc"
        echo "// ---- (back in) src/$file"
      fi
      continue
    fi
    if ((depth == 0)) && [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\< ]]; then continue; fi
    printf '%s\n' "$line"
  done <"$src/$file"
}

amalgamate() {  # PROGRAM ENTRY
  local program=$1
  local sources
  mapfile -t sources < <(program_sources "$2")
  emitted=()
  {
    cat <<HEADER
// $program: generated by scripts/package.sh from the sources of kelvo-verifier
// (do not edit; regenerate). Compile with: g++ -O2 -std=c++20 $program.cpp -o $program
// (GCC 11 or later, clang 13 or later).
//
// The expected answers are bit-exact only when every operation rounds as
// written: no contraction into fused multiply-adds (which -march=native would
// allow), no fast-math. A flag that would change them is refused: at compile
// time where the compiler tells, otherwise by a check at the first judgement,
// which then ends in a judge error that names the flags to remove.
#if !defined(__cplusplus) || __cplusplus < 202002L
#error "$program.cpp is C++20: compile with -std=c++20 (or -std=gnu++20)"
#else
#if defined(__clang__)
#pragma STDC FP_CONTRACT OFF
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#endif
#if defined(__MINGW32__) && !defined(__USE_MINGW_ANSI_STDIO)
#define __USE_MINGW_ANSI_STDIO 1  // the C99 printf, which rounds %.3f exactly
#endif

HEADER
    local file
    mapfile -t all < <(included_files "${sources[@]}")
    system_headers "${all[@]}" | sort -u | sed 's/^/#include /'
    echo
    for file in "${sources[@]}"; do emit "$file"; done
    echo "#endif  // C++20"
  } >"$out/$program.cpp"
}

for entry in "${single_files[@]}"; do
  # shellcheck disable=SC2086
  amalgamate $entry
done
. "$root/scripts/package-visualizer.sh"
# Polygon calls a validator without switches: its copy takes testlib's
# convention unasked.
{
  echo '#define KELVO_POLYGON_CONVENTION 1  // testlib'"'"'s convention: exit 0 valid, 3 invalid'
  cat "$out/kelvo-input-validator.cpp"
} >"$out/kelvo-input-validator-polygon.cpp"

# The ICPC problem package's folder.
rm -rf "$out/output_validator"
mkdir "$out/output_validator"
cp "$out/kelvo-validator.cpp" "$out/output_validator/"

# DOMjudge's executable: a zip holding the source and its build script.
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cp "$out/kelvo-validator.cpp" "$stage/"
cat >"$stage/build" <<'BUILD'
#!/bin/sh
# Run by DOMjudge on a judgehost, in this folder: compiles the output validator
# into ./run with the C++ compiler alone. Statically linked where the system has
# the static libraries, dynamically otherwise.
set -e
CXX=${CXX:-g++}
"$CXX" -O2 -std=c++20 -static -o run kelvo-validator.cpp 2>/dev/null ||
  "$CXX" -O2 -std=c++20 -o run kelvo-validator.cpp
BUILD
chmod 755 "$stage/build"
chmod 644 "$stage/kelvo-validator.cpp"
rm -f "$out/kelvo-domjudge.zip"
(cd "$stage" && cmake -E tar cf "$out/kelvo-domjudge.zip" --format=zip build kelvo-validator.cpp)

. "$root/scripts/problem-packages.sh"
write_problem_packages

echo "written into $out:"
(cd "$out" && ls -1d kelvo-validator.cpp kelvo-checker.cpp kelvo-comparator.cpp \
  kelvo-input-validator.cpp kelvo-input-validator-polygon.cpp kelvo-accepted.cpp kelvo-domjudge.zip output_validator/kelvo-validator.cpp \
  icpc/kelvo icpc-legacy/kelvo kelvo.zip cms/kelvo)

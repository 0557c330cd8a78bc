#!/usr/bin/env bash
# Checks what scripts/package.sh wrote, as the judging systems' importers
# and tools would take it:
#
#   scripts/check-package.sh DIR
#
# For each package under DIR (icpc/kelvo, icpc-legacy/kelvo, kelvo.zip,
# cms/kelvo): the files and fields that its format requires; every program
# compiled with that system's own compile line; every .in accepted by the
# input validator; every .ans accepted by the output validator as a team
# output; and the accepted submission accepted on every case (its output
# also byte for byte the .ans). Prints one line per failure and exits 1
# after any; CXX (default g++) is the compiler.
#
# The compile lines (docs/judging-systems.md says where each comes from):
#   ICPC tools      g++ -g -O2 -std=gnu++23 -static (problemtools' C++)
#   DOMjudge        the validator's build script; submissions
#                   g++ -x c++ -std=gnu++20 -Wall -O2 -static -pipe
#                   -DONLINE_JUDGE -DDOMJUDGE (a C++20 language setting)
#   CMS             the checker g++ -O2 -std=c++20 -static; submissions
#                   g++ -DEVAL -std=gnu++20 -O2 -pipe -static -s (CMS's
#                   "C++20 / g++")
set -euo pipefail
if (($# != 1)) || [[ ! -d $1 ]]; then
  echo "usage: scripts/check-package.sh DIR" >&2
  exit 64
fi
dir=$(cd "$1" && pwd)
cxx=${CXX:-g++}
source "$(dirname "$0")/checks.sh"

# The value of a top-level key of a YAML file written as "key: value".
yaml_value() {  # FILE KEY
  sed -n "s/^$2:[[:space:]]*//p" "$1" | head -1
}

# Compiles SOURCE into BINARY with a compile line; false, with a failure,
# when it does not build or warns.
# The same source under the same line is compiled once: the builds are kept
# under the source's and the line's digest, in KELVO_CHECK_PACKAGE_CACHE when
# it names a directory (for tests that check many copies of one package).
cache=${KELVO_CHECK_PACKAGE_CACHE:-$scratch/cache}
mkdir -p "$cache"
compile() {  # WHAT BINARY COMMAND... SOURCE
  local what=$1 binary=$2 key
  shift 2
  key=$({ printf '%s\n' "$*"; cat "${@: -1}"; } | cksum | tr ' ' -)
  if [[ ! -x $cache/$key ]]; then
    if ! "$@" -o "$cache/$key.tmp" >"$cache/$key.log" 2>&1; then
      fail "$what does not compile with $*: $(head -c 600 "$cache/$key.log")"
      return 1
    fi
    mv "$cache/$key.tmp" "$cache/$key"
  fi
  cp "$cache/$key" "$binary"
  if [[ -s "$cache/$key.log" ]]; then fail "$what warns with $*: $(head -c 600 "$cache/$key.log")"; fi
}

# The test data of a package: every NAME.in with its NAME.ans, the input
# validator's verdict on the .in, the output validator's on the .ans and on
# the accepted submission's output.
# Sets `checked` to the number of cases.
check_cases() {  # WHAT DATA_DIR INPUT_VALIDATOR OUTPUT_VALIDATOR SUBMISSION
  local what=$1 data=$2 iv=$3 ov=$4 sub=$5 in base status
  checked=0
  for in in "$data"/*.in; do
    [[ -e $in ]] || continue
    checked=$((checked + 1))
    base=${in%.in}
    [[ -f $base.ans ]] || fail "$what: ${in#"$dir/"} has no .ans"
    if [[ -n $iv ]]; then
      status=0
      "$iv" <"$in" 2>"$scratch/iv.err" || status=$?
      [[ $status == 42 ]] || fail "$what: the input validator refuses ${in#"$dir/"} ($status): $(cat "$scratch/iv.err")"
    fi
    rm -rf "$scratch/feedback" && mkdir "$scratch/feedback"
    status=0
    "$ov" "$in" "$base.ans" "$scratch/feedback/" <"$base.ans" || status=$?
    [[ $status == 42 ]] ||
      fail "$what: the output validator refuses ${base#"$dir/"}.ans as team output ($status): $(cat "$scratch/feedback/judgemessage.txt" 2>/dev/null)"
    status=0
    "$sub" <"$in" >"$scratch/team.out" || status=$?
    [[ $status == 0 ]] || fail "$what: the accepted submission fails on ${in#"$dir/"} ($status)"
    cmp -s "$scratch/team.out" "$base.ans" || fail "$what: the accepted submission's output differs from ${base#"$dir/"}.ans"
    rm -rf "$scratch/feedback" && mkdir "$scratch/feedback"
    status=0
    "$ov" "$in" "$base.ans" "$scratch/feedback/" <"$scratch/team.out" || status=$?
    [[ $status == 42 ]] || fail "$what: the accepted submission is not accepted on ${in#"$dir/"} ($status)"
  done
}

# An ICPC problem package of format VERSION (2023-07-draft or legacy).
check_icpc() {  # VERSION PACKAGE
  local version=$1 p=$2 what="ICPC $1" ov_dir statement bin="$scratch/icpc-$1" f
  mkdir -p "$bin"
  if [[ ! -f $p/problem.yaml ]]; then
    fail "$what: no problem.yaml in $p"
    return 0
  fi
  [[ $(yaml_value "$p/problem.yaml" problem_format_version) == "$version" ]] ||
    fail "$what: problem.yaml does not say problem_format_version: $version"
  [[ -n $(yaml_value "$p/problem.yaml" name) ]] || fail "$what: problem.yaml has no name"
  [[ $(yaml_value "$p/problem.yaml" uuid) =~ ^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$ ]] ||
    fail "$what: problem.yaml has no uuid"
  if [[ $version == 2023-07-draft ]]; then
    ov_dir=$p/output_validator
    statement=$p/statement/problem.en.tex
    # No key of the legacy format: the tools refuse unknown keys.
    for f in validation validator_flags author source_url; do
      [[ -z $(yaml_value "$p/problem.yaml" "$f") ]] || fail "$what: problem.yaml has the legacy key $f"
    done
    [[ ! -e $p/output_validators ]] || fail "$what: a legacy output_validators/ folder"
  else
    ov_dir=$(find "$p/output_validators" -mindepth 1 -maxdepth 1 -type d 2>/dev/null | head -1)
    statement=$p/problem_statement/problem.en.tex
    [[ $(yaml_value "$p/problem.yaml" validation) == custom ]] ||
      fail "$what: problem.yaml does not say validation: custom (the tools would use the default validator)"
  fi
  [[ -n $ov_dir && -d $ov_dir ]] || { fail "$what: no output validator folder"; return 0; }
  [[ -f $statement ]] && grep -q '\\problemname{' "$statement" && grep -q 'section\*{Input}' "$statement" &&
    grep -q 'section\*{Output}' "$statement" || fail "$what: no statement with its name, input and output at $statement"
  ls "$p"/data/secret/*.in >/dev/null 2>&1 || fail "$what: no secret test case"
  local iv_src ov_src sub_src
  iv_src=$(find "$p/input_validators" -name '*.cpp' | head -1)
  ov_src=$(find "$ov_dir" -name '*.cpp' | head -1)
  sub_src=$(find "$p/submissions/accepted" -name '*.cpp' | head -1)
  [[ -n $iv_src ]] || { fail "$what: no input validator"; return 0; }
  [[ -n $sub_src ]] || { fail "$what: no accepted submission"; return 0; }
  # The tools' own line names gnu++23; a compiler that knows it only by its
  # draft name (clang before 17) gets gnu++2b, the same language.
  local std=gnu++23
  echo 'int main() {}' | "$cxx" -std=gnu++23 -x c++ -fsyntax-only - 2>/dev/null || std=gnu++2b
  local line=("$cxx" -g -O2 "-std=$std" -static)
  # In parallel, each into its log; the failures counted afterwards.
  local name src
  for name in iv ov sub; do
    case $name in iv) src=$iv_src ;; ov) src=$ov_src ;; sub) src=$sub_src ;; esac
    compile "$what $name" "$bin/$name" "${line[@]}" "$src" >"$bin/$name.result" &
  done
  wait
  for name in iv ov sub; do
    if [[ -s $bin/$name.result ]]; then
      echo "$(sed 's/^FAIL: //' "$bin/$name.result")" >"$bin/$name.result"
      fail "$(cat "$bin/$name.result")"
    fi
  done
  [[ -x $bin/iv && -x $bin/ov && -x $bin/sub ]] || return 0
  local sample secret
  check_cases "$what sample" "$p/data/sample" "$bin/iv" "$bin/ov" "$bin/sub"
  sample=$checked
  check_cases "$what secret" "$p/data/secret" "$bin/iv" "$bin/ov" "$bin/sub"
  secret=$checked
  ((secret > 0)) || fail "$what: no secret case checked"
  echo "$what: $sample sample and $secret secret cases"
}

# The DOMjudge problem zip: its importer needs problem.yaml or
# domjudge-problem.ini, takes the time limit from the ini, and the output
# validator from output_validator(s)/, built by its build script.
check_domjudge() {  # ZIP
  local zip=$1 what=DOMjudge p="$scratch/domjudge" bin="$scratch/domjudge-bin"
  mkdir -p "$p" "$bin"
  (cd "$p" && cmake -E tar xf "$zip") || { fail "$what: $zip does not unpack"; return 0; }
  [[ -f $p/problem.yaml || -f $p/domjudge-problem.ini ]] || fail "$what: neither problem.yaml nor domjudge-problem.ini"
  grep -Eq '^timelimit = [0-9]+(\.[0-9]+)?$' "$p/domjudge-problem.ini" || fail "$what: no time limit in domjudge-problem.ini"
  [[ -f $p/problem.pdf ]] && head -c 5 "$p/problem.pdf" | grep -q '%PDF' || fail "$what: no problem.pdf"
  local dirs
  dirs=$(cd "$p" && find . -path './output_validator*' -type f | xargs -n1 dirname | sort -u)
  [[ $dirs == ./output_validator ]] || fail "$what: the validator's files are not in one folder: $dirs"
  [[ -x $p/output_validator/build ]] || { fail "$what: no executable build script"; return 0; }
  (cd "$p/output_validator" && ./build >"$bin/build.log" 2>&1) || { fail "$what: the build script fails: $(head -c 600 "$bin/build.log")"; return 0; }
  [[ -x $p/output_validator/run ]] || { fail "$what: the build script leaves no run"; return 0; }
  compile "$what accepted submission" "$bin/sub" "$cxx" -x c++ -std=gnu++20 -Wall -O2 -static -pipe -DONLINE_JUDGE -DDOMJUDGE \
    "$(find "$p/submissions/accepted" -name '*.cpp' | head -1)" || return 0
  check_cases "$what" "$p/data/secret" "" "$p/output_validator/run" "$bin/sub"
  ((checked > 0)) || fail "$what: no secret case"
  echo "$what: $checked secret cases; the validator's executable is $(basename "$zip" .zip | cut -c1-20)_cmp"
}

# The CMS task directory (italy_yaml): task.yaml with its keys, the
# statement, input/inputN.txt and output/outputN.txt for N < n_input, the
# checker check/checker called as CMS calls a comparator.
check_cms() {  # TASK
  local t=$1 what=CMS bin="$scratch/cms" key n i status
  mkdir -p "$bin"
  [[ -f $t/task.yaml ]] || { fail "$what: no task.yaml"; return 0; }
  for key in name title time_limit memory_limit n_input; do
    [[ -n $(yaml_value "$t/task.yaml" "$key") ]] || fail "$what: task.yaml has no $key"
  done
  [[ $(yaml_value "$t/task.yaml" infile) == '""' && $(yaml_value "$t/task.yaml" outfile) == '""' ]] ||
    fail "$what: the contestant's program does not read standard input and write standard output"
  [[ -f $t/statement/statement.pdf ]] || fail "$what: no statement/statement.pdf"
  [[ ! -e $t/check/manager && ! -e $t/cor/manager ]] || fail "$what: a manager would make it a Communication task"
  compile "$what checker" "$bin/checker" "$cxx" -O2 -std=c++20 -static "$t/check/checker.cpp" || return 0
  [[ -x $t/check/checker ]] || fail "$what: no compiled check/checker"
  compile "$what solution" "$bin/sol" "$cxx" -DEVAL -std=gnu++20 -O2 -pipe -static -s "$(find "$t/sol" -name '*.cpp' | head -1)" ||
    return 0
  n=$(yaml_value "$t/task.yaml" n_input)
  for ((i = 0; i < n; i++)); do
    [[ -f $t/input/input$i.txt && -f $t/output/output$i.txt ]] || { fail "$what: testcase $i is missing"; continue; }
    "$bin/sol" <"$t/input/input$i.txt" >"$scratch/cms.out" || fail "$what: the solution fails on testcase $i"
    for checker in "$t/check/checker" "$bin/checker"; do
      for output in "$t/output/output$i.txt" "$scratch/cms.out"; do
        status=0
        "$checker" "$t/input/input$i.txt" "$t/output/output$i.txt" "$output" >"$scratch/cms.score" 2>/dev/null || status=$?
        [[ $status == 0 && $(cat "$scratch/cms.score") == 1.0 ]] ||
          fail "$what: $checker gives $(cat "$scratch/cms.score") (status $status) on testcase $i"
      done
    done
  done
  [[ ! -e $t/input/input$n.txt ]] || fail "$what: more testcases than n_input"
  echo "$what: $n testcases"
}

if [[ -d $dir/icpc/kelvo ]]; then check_icpc 2023-07-draft "$dir/icpc/kelvo"; else fail "no icpc/kelvo"; fi
if [[ -d $dir/icpc-legacy/kelvo ]]; then check_icpc legacy "$dir/icpc-legacy/kelvo"; else fail "no icpc-legacy/kelvo"; fi
if [[ -f $dir/kelvo.zip ]]; then check_domjudge "$dir/kelvo.zip"; else fail "no kelvo.zip"; fi
if [[ -d $dir/cms/kelvo ]]; then check_cms "$dir/cms/kelvo"; else fail "no cms/kelvo"; fi

if ((failures > 0)); then exit 1; fi
echo "ok: every package as its system takes it"

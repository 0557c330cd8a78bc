#!/usr/bin/env bash
# End-to-end checks of kelvo-expected against kelvo-verifier.
#   run.sh EXPECTED VERIFIER GROUP
# GROUP: accepted (the verifier judges the companion's output CORRECT!),
#        bad-files (both programs diagnose a bad case file the same way),
#        usage (arguments, help, standard input, unopenable files),
#        streams (pipes, FIFOs and process substitutions read to their end),
#        output-file (-o: the answer file replaced only when all was good, and
#        a FIFO written into, not replaced).
set -euo pipefail
expected=$(realpath "$1")
verifier=$(realpath "$2")
group=$3
source "$(dirname "$0")/../../../scripts/checks.sh"

# Writes a case file of CASES cases of shape SHAPE to stdout.
generate() {  # SEED CASES SHAPE
  awk -v seed="$1" -v cases="$2" -v shape="$3" 'BEGIN {
    srand(seed)
    for (k = 0; k < cases; k++) {
      n = 1 + int(rand() * 200)
      if (shape == "mixed" && rand() < 0.1) { print -1 - int(rand() * 5); continue }
      print n
      for (i = 0; i < n; i++) {
        if (shape == "dense") { x = int(rand() * 61) - 30; y = int(rand() * 61) - 30; r = 1 + int(rand() * 3) }
        else if (shape == "surrounding") { x = int(rand() * 11) - 5; y = int(rand() * 11) - 5; r = 50 + int(rand() * 51) }
        else if (shape == "wide") { x = int(rand() * 92681) - 46340; y = int(rand() * 92681) - 46340; r = int(rand() * 92681) - 46340 }
        else { x = int(rand() * 2001) - 1000; y = int(rand() * 2001) - 1000; r = 1 + int(rand() * 100) }
        print x, y, r
      }
    }
    print 0
  }'
}

run_verifier() {  # DIR -> status in $status
  status=0
  (cd "$1" && "$verifier" >/dev/null 2>&1) || status=$?
}

case "$group" in
  accepted)
    seed=1
    for shape in scattered dense surrounding wide mixed; do
      dir="$scratch/$shape"
      mkdir "$dir"
      generate "$seed" 40 "$shape" >"$dir/kelvo.in"
      seed=$((seed + 1))
      (cd "$dir" && "$expected" >kelvo.out 2>"$scratch/stderr") || fail "$shape: kelvo-expected failed"
      [[ ! -s "$scratch/stderr" ]] || fail "$shape: kelvo-expected wrote to standard error"
      run_verifier "$dir"
      [[ "$status" == 0 ]] || fail "$shape: verifier exit status $status: $(tail -1 "$dir/kelvo-verifier.out")"
      [[ "$(tail -1 "$dir/kelvo-verifier.out")" == "CORRECT!" ]] || fail "$shape: not CORRECT!"
      [[ $(wc -l <"$dir/kelvo.out") == 40 ]] || fail "$shape: not one line per case"
    done
    ;;

  bad-files)
    # Each case file is bad at some case; both programs must name the same
    # case and reason, and the companion must write only the cases before it.
    bad_files=(
      ''
      '1\n0 10 1\n'
      '1\n0 10 1\n250\n'
      '1\n0 10 1\nx\n'
      '1\n0 10 1\n2\n1 2 3\n4 5\n'
      '1\n0 10 1\n1\n0 2147483648 1\n0\n'
      '-1\n-1\n1.5 0\n'
      '1\n0 10 1\n99999999999\n'
    )
    for text in "${bad_files[@]}"; do
      dir=$(mktemp -d -p "$scratch")
      printf -- "$text" >"$dir/kelvo.in"
      code=0
      (cd "$dir" && "$expected" >kelvo.out 2>stderr) || code=$?
      [[ "$code" == 3 ]] || fail "'$text': kelvo-expected exit status $code, expected 3"
      run_verifier "$dir"
      [[ "$status" == 3 ]] || fail "'$text': verifier exit status $status, expected 3"
      diagnosis=$(sed -n 's/^kelvo-expected: //p' "$dir/stderr")
      report_line=$(tail -2 "$dir/kelvo-verifier.out" | head -1)
      [[ "$diagnosis" == "$report_line" && "$diagnosis" == "bad case file: case "* ]] ||
        fail "'$text': companion says '$diagnosis', verifier says '$report_line'"
      [[ $(wc -l <"$dir/stderr") == 1 ]] || fail "'$text': not one line on standard error"
      bad_case=$(sed -n 's/^bad case file: case \([0-9]*\):.*/\1/p' <<<"$report_line")
      [[ $(wc -l <"$dir/kelvo.out") == $((bad_case - 1)) ]] ||
        fail "'$text': wrote lines for case $bad_case or after it"
    done
    ;;

  usage)
    dir="$scratch/usage"
    mkdir "$dir"
    printf '1\n0 10 1\n-1\n0\n' >"$dir/cases"
    cd "$dir"
    expect() {  # WANT_STATUS WANT_STDOUT WANT_STDERR_PATTERN ('' for none) ARGS...
      local want_status=$1 want_stdout=$2 want_stderr=$3
      shift 3
      local code=0
      "$expected" "$@" >out 2>err <cases || code=$?
      [[ "$code" == "$want_status" ]] || fail "args '$*': exit status $code, expected $want_status"
      [[ "$(cat out)" == "$want_stdout" ]] || fail "args '$*': standard output '$(head -c 100 out)'"
      if [[ -z "$want_stderr" ]]; then
        [[ ! -s err ]] || fail "args '$*': standard error '$(cat err)'"
      else
        grep -q -- "$want_stderr" err || fail "args '$*': standard error '$(cat err)'"
        [[ $(wc -l <err) == 1 ]] || fail "args '$*': more than one line on standard error"
      fi
    }
    expect 0 $'2.000\n0.000' '' cases
    expect 0 $'2.000\n0.000' '' -
    expect 3 '' 'cannot open kelvo.in' # no kelvo.in in this directory
    expect 3 '' 'cannot open no-such-file' no-such-file
    usage='^usage: kelvo-expected \[-o ANSWER_FILE\] \[CASE_FILE\]$'
    expect 64 '' "$usage" cases other
    expect 64 '' "$usage" --frobnicate
    expect 64 '' "$usage" -o
    # "--" ends the options: what follows is the case file, whatever its name.
    cp cases ./-o
    expect 0 $'2.000\n0.000' '' -- cases
    expect 0 $'2.000\n0.000' '' -- -o
    expect 0 $'2.000\n0.000' '' -- -
    expect 3 '' 'cannot open --help' -- --help
    expect 64 '' "$usage" -- cases other
    expect 64 '' "$usage" cases -- other
    rm ./-o
    code=0
    "$expected" --help >out 2>err || code=$?
    [[ "$code" == 0 && -s out && ! -s err ]] || fail "--help: status $code"
    grep -q '^usage: kelvo-expected' out || fail "--help prints no usage"
    ;;
  streams)
    # A writer that is slow to start, or pauses midway, is waited for.
    dir="$scratch/streams"
    mkdir "$dir"
    cd "$dir"
    generate 7 30 mixed >cases
    "$expected" cases >want
    check_stream() {  # WHAT, then the command line whose output is checked
      local what=$1 code=0
      shift
      "$@" >got 2>err || code=$?
      [[ $code == 0 && ! -s err ]] || fail "$what: exit status $code, standard error '$(head -c 200 err)'"
      cmp -s want got || fail "$what: not every answer was written"
    }
    check_stream "process substitution" "$expected" <(sleep 0.3; cat cases)
    check_stream "pipe as /dev/stdin" bash -c '(sleep 0.3; cat cases) | "$1" /dev/stdin' _ "$expected"
    check_stream "pipe as -" bash -c '(sleep 0.3; cat cases) | "$1" -' _ "$expected"
    check_stream "a writer that pauses" \
      bash -c '(head -c 300 cases; sleep 0.3; tail -c +301 cases) | "$1" -' _ "$expected"
    mkfifo fifo
    # The writer gives up when no reader comes, so that a failure cannot hang.
    (sleep 0.3; timeout 5 sh -c 'cat cases >fifo') &
    check_stream "named FIFO" "$expected" fifo
    wait
    ;;

  output-file)
    dir="$scratch/output-file"
    mkdir "$dir"
    cd "$dir"
    generate 3 20 scattered >good
    printf '1\n0 10 1\n250\n' >bad
    "$expected" good >want
    code=0
    "$expected" -o answers good 2>err || code=$?
    [[ $code == 0 && ! -s err ]] || fail "-o good: exit status $code: $(cat err)"
    cmp -s want answers || fail "-o good: the file is not what standard output gets"
    echo "kept" >answers
    code=0
    "$expected" -o answers bad 2>err || code=$?
    [[ $code == 3 ]] || fail "-o bad: exit status $code, expected 3"
    grep -q '^kelvo-expected: bad case file: case 2: ' err || fail "-o bad: '$(cat err)'"
    [[ $(cat answers) == kept ]] || fail "-o bad: the answer file was changed"
    code=0
    "$expected" -o fresh bad 2>err || code=$?
    [[ $code == 3 && ! -e fresh ]] || fail "-o bad: a new answer file was left behind"
    leftovers=$(find . -name '.*' -type f | wc -l)
    [[ $leftovers == 0 ]] || fail "temporary files were left: $(find . -name '.*' -type f)"
    code=0
    "$expected" -o no-such-dir/answers good 2>err || code=$?
    [[ $code == 74 ]] || fail "-o into a missing directory: exit status $code, expected 74"
    # A name that is not a regular file (a FIFO here; a device such as
    # /dev/null alike) is written into, never replaced by a file. The reader
    # and the writer each give up after a while, so that a failure cannot
    # hang.
    mkfifo answers-fifo
    (timeout 10 cat answers-fifo >from-fifo) &
    reader=$!
    code=0
    timeout 10 "$expected" -o answers-fifo good 2>err || code=$?
    wait "$reader" || true
    [[ $code == 0 && ! -s err ]] || fail "-o FIFO: exit status $code: $(cat err)"
    [[ -p answers-fifo ]] || fail "-o FIFO: the FIFO was replaced by a file"
    cmp -s want from-fifo || fail "-o FIFO: the reader did not get every answer"
    ;;

  *)
    echo "unknown group $group"
    exit 2
    ;;
esac

if ((failures > 0)); then exit 1; fi
echo "ok: $group"

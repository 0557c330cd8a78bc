# The whole problem's packages, written by scripts/package.sh (sourced by
# it, after the single files): it sets root, out, build, case_dir,
# time_limit and stage. docs/judging-systems.md names the documentation and
# the sources that each layout follows.

# The problem's identity in every package: a problem keeps its uuid while
# its package changes.
problem_id=kelvo
problem_name=Kelvo
problem_uuid=008a84f0-5a80-4d58-8988-3b9f0c575a53

# The test case files: the sample's, and CASE_DIR's NAME.in (the sample's
# without it).
sample_files=("$root/examples/sample/kelvo.in")
secret_files=()
if [[ -n $case_dir ]]; then
  mapfile -t secret_files < <(find "$case_dir" -maxdepth 1 -type f -name '*.in' | LC_ALL=C sort)
  if ((${#secret_files[@]} == 0)); then
    echo "package: $case_dir holds no case file NAME.in" >&2
    exit 1
  fi
else
  secret_files=("${sample_files[@]}")
fi

# Copies each case file into DIR as NAME.in, once kelvo-input-validator has
# accepted it, with kelvo-expected's answers beside it as NAME.ans.
write_test_data() {  # DIR CASE_FILE...
  local dir=$1 file name status
  shift
  mkdir -p "$dir"
  for file in "$@"; do
    name=$(basename "$file" .in)
    if [[ ! $name =~ ^[a-zA-Z0-9]([a-zA-Z0-9_.-]*[a-zA-Z0-9])?$ ]]; then
      echo "package: $file: a test case is named with letters, digits, '.', '_' and '-' only" >&2
      exit 1
    fi
    status=0
    "$build/kelvo-input-validator" <"$file" 2>"$stage/why" || status=$?
    if ((status != 42)); then
      echo "package: $file: $(cat "$stage/why")" >&2
      exit 1
    fi
    cp "$file" "$dir/$name.in"
    "$build/kelvo-expected" -o "$dir/$name.ans" "$file"
  done
}

# The statement's text: what the judges' programs read and accept; the
# story is the organiser's.
statement_tex() {
  cat <<TEX
\\problemname{$problem_name}

% The story is the organiser's to write: replace the paragraph below.
\\emph{[The story of the problem: the organiser's to write.]}

Circles stand in a plane around an observer at the origin, and the sun turns
once around the observer. For a sun direction, the line through the
observer toward the sun cuts a chord out of every circle that it meets; a
circle counts when its centre lies on the sun's side of the observer (the
projection of its centre on the sun direction is 0 or more). Only 1440 sun
directions are taken: direction \$t\$, for \$t = 0, 1, \\ldots, 1439\$, is
\$(\\sin a, \\cos a)\$ with \$a = 2 \\pi t / 1440\$. For each case, find the
largest total length of the chords of the circles that count, over these
directions. Each circle adds its own whole chord, overlapping others or
not, including any part of it behind the observer; a tangent line adds a
chord of length 0.

\\section*{Input}

The input holds zero or more cases, followed by a line holding \$0\$, which is
the last line of the input. Each case starts with a line holding \$N\$, its
number of circles (\$N \\le 200\$ and \$N \\ne 0\$; a negative \$N\$ is a case
without circles), followed by \$N\$ lines, each holding three integers \$x\$,
\$y\$ and \$r\$ separated by single blanks: the centre \$(x, y)\$ and the
radius \$|r|\$ of a circle, with \$-2^{31} \\le x, y, r < 2^{31}\$. The
integers are written in decimal, negative ones with a minus sign, without
any other sign or leading zeros; every line ends with a line feed.

\\section*{Output}

For each case, in order, one line holding the largest total chord length,
written with exactly three decimals, as \\texttt{printf("\\%.3f")} writes it
(for example \\texttt{2.000}). An answer is right when it differs from the
largest total over the 1440 directions, computed in double precision, by at
most \$0.0015\$. The output is accepted when every answer is right and
written in that form: one answer per line, each line ended by a line feed
alone, and nothing else (no blank line, no white space around an answer).
TEX
}

# A one-page PDF of plain text lines read from standard input (Helvetica,
# 10 points), for the systems that show a PDF statement.
write_pdf() {  # FILE
  local file=$1 line text="" body offsets=() pdf="" i
  while IFS= read -r line; do
    line=${line//\\/\\\\}
    line=${line//(/\\(}
    line=${line//)/\\)}
    text+="($line) Tj T* "
  done
  body="BT /F1 10 Tf 12 TL 56 790 Td $text ET"
  local objects=(
    "<< /Type /Catalog /Pages 2 0 R >>"
    "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"
    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 4 0 R >> >> /Contents 5 0 R >>"
    "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"
    "<< /Length ${#body} >>
stream
$body
endstream"
  )
  pdf=$'%PDF-1.4\n'
  for i in "${!objects[@]}"; do
    offsets+=("${#pdf}")
    pdf+="$((i + 1)) 0 obj
${objects[$i]}
endobj
"
  done
  local xref=${#pdf}
  pdf+="xref
0 $((${#objects[@]} + 1))
0000000000 65535 f "$'\n'
  for i in "${offsets[@]}"; do pdf+=$(printf '%010d 00000 n ' "$i")$'\n'; done
  pdf+="trailer
<< /Size $((${#objects[@]} + 1)) /Root 1 0 R >>
startxref
$xref
%%EOF
"
  printf '%s' "$pdf" >"$file"
}

statement_pdf() {  # FILE
  statement_tex | sed -e '/^%/d' -e 's/\\problemname{\(.*\)}/\1/' -e 's/\\section\*{\(.*\)}/\1/' \
    -e 's/\\emph{\(.*\)}/\1/' -e 's/\\texttt{\([^}]*\)}/\1/g' -e 's/\\ldots/.../g' -e 's/\\le/<=/g' \
    -e 's/\\ne/!=/g' -e 's/\\sin/sin/g' -e 's/\\cos/cos/g' -e 's/\\pi/pi/g' -e 's/\\%/%/g' \
    -e 's/\$//g' -e 's/\^{31}/^31/g' | fmt -w 95 | LC_ALL=C write_pdf "$1"
}

# An ICPC problem package: VERSION 2023-07-draft or legacy, into DIR.
write_icpc_package() {  # VERSION DIR
  local version=$1 dir=$2
  rm -rf "$dir"
  mkdir -p "$dir/submissions/accepted" "$dir/input_validators/kelvo-input-validator"
  if [[ $version == 2023-07-draft ]]; then
    cat >"$dir/problem.yaml" <<YAML
problem_format_version: 2023-07-draft
name: $problem_name
uuid: $problem_uuid
type: pass-fail
license: unknown
limits:
  time_limit: $time_limit
YAML
    # The output validator's one folder: its presence makes the validation custom.
    mkdir -p "$dir/output_validator" "$dir/statement"
    cp "$out/kelvo-validator.cpp" "$dir/output_validator/"
    statement_tex >"$dir/statement/problem.en.tex"
  else
    cat >"$dir/problem.yaml" <<YAML
problem_format_version: legacy
name: $problem_name
uuid: $problem_uuid
license: unknown
validation: custom
YAML
    mkdir -p "$dir/output_validators/kelvo" "$dir/problem_statement"
    cp "$out/kelvo-validator.cpp" "$dir/output_validators/kelvo/"
    statement_tex >"$dir/problem_statement/problem.en.tex"
  fi
  cp "$out/kelvo-input-validator.cpp" "$dir/input_validators/kelvo-input-validator/"
  cp "$out/kelvo-accepted.cpp" "$dir/submissions/accepted/"
  write_test_data "$dir/data/sample" "${sample_files[@]}"
  write_test_data "$dir/data/secret" "${secret_files[@]}"
}

# The DOMjudge problem zip: the 2023-07-draft package, its validator with
# the build script of kelvo-domjudge.zip, domjudge-problem.ini with the
# time limit, and the statement as problem.pdf. DOMjudge takes the
# problem's external id from the zip's base name and names the validator's
# executable after it (kelvo_cmp).
write_domjudge_zip() {
  local dir="$stage/domjudge-problem"
  rm -rf "$dir"
  cp -R "$out/icpc/$problem_id" "$dir"
  cp "$stage/build" "$dir/output_validator/build"
  printf 'name = %s\ntimelimit = %s\n' "$problem_name" "$time_limit" >"$dir/domjudge-problem.ini"
  statement_pdf "$dir/problem.pdf"
  rm -f "$out/$problem_id.zip"
  (cd "$dir" && cmake -E tar cf "$out/$problem_id.zip" --format=zip -- $(LC_ALL=C find . -type f | sed 's|^\./||' | LC_ALL=C sort))
}

# A CMS task directory as CMS's italy_yaml loader reads it: task.yaml, the
# statement as statement/statement.pdf, the test cases as input/inputN.txt
# and output/outputN.txt, and the comparator compiled into check/checker
# (statically, as CMS recommends for managers), which makes the task a
# Batch task judged by a comparator. The contestant's program reads
# standard input and writes standard output (infile and outfile empty).
write_cms_task() {
  local dir="$out/cms/$problem_id" data="$stage/cms-data" i=0 file
  rm -rf "$dir" "$data"
  mkdir -p "$dir/input" "$dir/output" "$dir/check" "$dir/statement" "$dir/sol"
  write_test_data "$data" "${secret_files[@]}"
  for file in "${secret_files[@]}"; do
    cp "$data/$(basename "$file" .in).in" "$dir/input/input$i.txt"
    cp "$data/$(basename "$file" .in).ans" "$dir/output/output$i.txt"
    i=$((i + 1))
  done
  cat >"$dir/task.yaml" <<YAML
name: $problem_id
title: $problem_name
time_limit: $time_limit
memory_limit: 256
n_input: $i
infile: ""
outfile: ""
token_mode: disabled
YAML
  cp "$out/kelvo-comparator.cpp" "$dir/check/checker.cpp"
  "${CXX:-g++}" -O2 -std=c++20 -static -o "$dir/check/checker" "$dir/check/checker.cpp" 2>/dev/null ||
    "${CXX:-g++}" -O2 -std=c++20 -o "$dir/check/checker" "$dir/check/checker.cpp"
  cp "$out/kelvo-accepted.cpp" "$dir/sol/$problem_id.cpp"
  statement_pdf "$dir/statement/statement.pdf"
}

write_problem_packages() {
  write_icpc_package 2023-07-draft "$out/icpc/$problem_id"
  write_icpc_package legacy "$out/icpc-legacy/$problem_id"
  write_domjudge_zip
  write_cms_task
}

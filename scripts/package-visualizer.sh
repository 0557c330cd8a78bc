# kelvo-visualizer's part of scripts/package.sh, which sources this file
# after writing the single files (kelvo-visualizer.cpp among them; $root and
# $out are set):
#
#   OUT_DIR/kelvo-visualizer.cpp       the visualizer as one source file
#   OUT_DIR/output_visualizer/         the folders of an ICPC problem package
#   OUT_DIR/input_visualizer/          (2025-09 and later), each holding the
#                                      source; the input visualizer's README
#                                      says how the illustrations are made
#
# With KELVO_SAMPLE_DIRS set (folders separated by colons, such as a
# package's data/sample), the single file is compiled with the C++ compiler
# alone (c++, or $CXX) and writes an illustration NAME.svg beside each
# NAME.in of those folders: a sheet of its first cases, with the answers of
# NAME.ans where it exists. The older layouts have no place for a
# visualizer; their validator may write judgeimage.svg itself, which
# kelvo-validator does not.
# shellcheck shell=bash

for folder in output_visualizer input_visualizer; do
  rm -rf "${out:?}/$folder"
  mkdir "$out/$folder"
  cp "$out/kelvo-visualizer.cpp" "$out/$folder/"
done
cat >"$out/input_visualizer/README" <<'README'
The test case illustrations (data/*/NAME.svg) are drawn by kelvo-visualizer,
compiled from the one source file here:

  c++ -O2 -std=c++20 kelvo-visualizer.cpp -o kelvo-visualizer
  kelvo-visualizer NAME.in [NAME.ans] -o NAME.svg             # the first cases
  kelvo-visualizer --case K NAME.in [NAME.ans] -o NAME.svg    # case K

Each picture shows the observer, the circles, the sun line of the expected
answer with the chords it counts, and (for one case) the total chord of every
sun direction with the expected maximum and the answer.
README

if [[ -n ${KELVO_SAMPLE_DIRS:-} ]]; then
  visualizer_bin=$(mktemp -d)
  "${CXX:-c++}" -O2 -std=c++20 "$out/kelvo-visualizer.cpp" -o "$visualizer_bin/kelvo-visualizer"
  IFS=: read -r -a sample_dirs <<<"$KELVO_SAMPLE_DIRS"
  for dir in "${sample_dirs[@]}"; do
    for input in "$dir"/*.in; do
      [[ -f $input ]] || continue
      answers=()
      [[ -f ${input%.in}.ans ]] && answers=("${input%.in}.ans")
      (cd "$(dirname "$input")" &&
        "$visualizer_bin/kelvo-visualizer" "$(basename "$input")" "${answers[@]##*/}" \
          -o "$(basename "${input%.in}").svg") ||
        echo "package: no illustration for $input" >&2
      [[ -f ${input%.in}.svg ]] && echo "illustrated: ${input%.in}.svg"
    done
  done
  rm -rf "$visualizer_bin"
fi

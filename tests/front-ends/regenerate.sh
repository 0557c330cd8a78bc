#!/usr/bin/env bash
# Rewrites the golden files of the front-ends' end-to-end cases from what the
# programs do now, so that a change of behaviour is reviewed as a git diff.
#
#   tests/front-ends/regenerate.sh BUILD_DIR [PROGRAM/CASE_NAME...]
#
# Without names, every case of every program (src/programs/programs.list)
# that has a folder under tests/front-ends.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if (($# < 1)); then
  echo "usage: tests/front-ends/regenerate.sh BUILD_DIR [PROGRAM/CASE_NAME...]" >&2
  exit 64
fi
build=$1
shift
names=("$@")
source "$here/../../scripts/programs.sh"
if ((${#names[@]} == 0)); then
  for folder in $(kelvo_program_rows | awk '{ print $2 }'); do
    [[ -d "$here/$folder" ]] || continue
    for dir in "$here/$folder"/*/; do names+=("$folder/$(basename "$dir")"); done
  done
fi
for name in "${names[@]}"; do
  program=${name%%/*}
  KELVO_FRONT_REGENERATE=1 bash "$here/run_case.sh" "$program" \
    "$build/$(kelvo_program_field "$program" NAME)" \
    "$build/kelvo-verifier" "$here/$name"
done
echo "now review: git diff -- tests/front-ends"

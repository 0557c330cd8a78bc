#!/usr/bin/env bash
# The visualizer in the packages: scripts/package.sh's single file in the
# problem package's folders, the illustrations it writes beside sample
# cases when asked, and the single file, compiled with the compiler alone,
# drawing every golden picture byte for byte as the CMake build does.
#   package.sh BUILD_VISUALIZER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
built=$(realpath "$1")
source "$root/scripts/checks.sh"

mkdir -p "$scratch/sample" "$scratch/bin"
cp "$root/examples/sample/kelvo.in" "$scratch/sample/1.in"
cp "$root/examples/sample/kelvo.out" "$scratch/sample/1.ans"
printf '1\n3 4 5\n0\n' >"$scratch/sample/2.in"
KELVO_SAMPLE_DIRS="$scratch/sample" CXX=${KELVO_PACKAGE_CXX:-c++} "$root/scripts/package.sh" --build "$(dirname "$built")" "$scratch/out" >/dev/null
out="$scratch/out"
for folder in output_visualizer input_visualizer; do
  cmp -s "$out/kelvo-visualizer.cpp" "$out/$folder/kelvo-visualizer.cpp" ||
    fail "$folder/ does not hold the visualizer's single file"
done
[[ $(ls "$out/output_visualizer") == kelvo-visualizer.cpp ]] || fail "output_visualizer/ holds more than the source"
if grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$out/kelvo-visualizer.cpp"; then
  fail "kelvo-visualizer.cpp still includes a project file"
fi

# The illustrations, as the CMake build draws them.
(cd "$scratch/sample" && "$built" 1.in 1.ans -o "$scratch/1.svg" && "$built" 2.in -o "$scratch/2.svg")
for n in 1 2; do
  cmp -s "$scratch/sample/$n.svg" "$scratch/$n.svg" || fail "the illustration $n.svg differs from the build's"
done

# The single file as the problem package tools compile it, on every golden case.
${KELVO_PACKAGE_CXX:-g++} -O2 -std=gnu++23 -static -o "$scratch/bin/kelvo-visualizer" "$out/kelvo-visualizer.cpp" 2>/dev/null ||
  ${KELVO_PACKAGE_CXX:-g++} -O2 -std=c++20 -o "$scratch/bin/kelvo-visualizer" "$out/kelvo-visualizer.cpp"
for case_dir in "$here"/cases/*/; do
  bash "$here/run_case.sh" "$scratch/bin/kelvo-visualizer" "$case_dir" >/dev/null ||
    fail "the single file's picture of $(basename "$case_dir") differs"
done
if ((failures > 0)); then exit 1; fi
echo "ok: the packages' visualizer, its illustrations and every golden picture"

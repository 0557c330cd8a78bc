#!/usr/bin/env bash
# Builds every installed program and runs the verifier as a judging process
# would, on a copy of examples/sample, then shows the report and the exit
# status. Needs only CMake and a C++ compiler (installed when missing); the
# tests, benchmarks and fuzz targets are left out of this build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"

"$root/scripts/install-deps.sh" --programs
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
  -DKELVO_BUILD_TESTS=OFF -DKELVO_BUILD_BENCH=OFF -DKELVO_BUILD_FUZZ=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target kelvo-programs >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root/examples/sample/kelvo.in" "$root/examples/sample/kelvo.out" "$work/"
status=0
(cd "$work" && "$build/kelvo-verifier") || status=$?
echo "--- kelvo-verifier.out"
cat "$work/kelvo-verifier.out"
echo "--- exit status: $status"

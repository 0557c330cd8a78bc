#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each one for a while on a copy of its
# seed corpus. Fails when a target finds an input that crashes it or breaks
# one of its properties; that input is kept under BUILD_DIR/fuzz-run/.
#   scripts/fuzz.sh [BUILD_DIR] [extra cmake options...]
# KELVO_FUZZ_SECONDS sets the time per target (default 60).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build-fuzz"}
shift || true
seconds=${KELVO_FUZZ_SECONDS:-60}
targets=(fuzz_case_reader fuzz_answer_reader fuzz_whole_run fuzz_visualizer)

KELVO_FUZZ=1 "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ \
  -DKELVO_LIBFUZZER=ON "$@" >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"

failed=()
for target in "${targets[@]}"; do
  work="$build/fuzz-run/$target"
  rm -rf "$work"
  mkdir -p "$work/corpus" "$work/artifacts"
  cp "$root/fuzz/corpus/$target/"* "$work/corpus/"
  echo "fuzzing $target for ${seconds} s"
  if "$build/fuzz/$target" -max_total_time="$seconds" -max_len=4096 -timeout=20 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$work/artifacts/" \
    "$work/corpus" >"$work/log" 2>&1; then
    grep -E '^stat::number_of_executed_units' "$work/log" || true
  else
    tail -n 40 "$work/log"
    echo "FAIL: $target: the input is in $work/artifacts/"
    failed+=("$target")
  fi
done
if ((${#failed[@]} > 0)); then
  echo "fuzz targets that failed: ${failed[*]}"
  exit 1
fi

#!/usr/bin/env bash
# Checks that no function the objects of the kernels beyond the baseline
# (AVX2, AVX-512) share with other objects (a weak symbol, which the linker
# may pick for every caller) holds AVX instructions: baseline code must
# never run them on a processor without them.
#   scripts/check-kernel-symbols.sh OBJECT...
# Of the objects given (a library's, say), those of an avx2/ or avx512/
# folder are checked; both must be among them.
set -euo pipefail
objects=()
for candidate in "$@"; do
  if [[ $candidate == */avx2/* || $candidate == */avx512/* ]]; then objects+=("$candidate"); fi
done
if ((${#objects[@]} != 2)); then
  echo "FAIL: the objects of the AVX2 and AVX-512 kernels are not both among the arguments"
  exit 1
fi
bad=0
for object in "${objects[@]}"; do
  shared=$(nm --defined-only "$object" | awk '$2 == "W" { print $3 }')
  for symbol in $shared; do
    if objdump -d --no-show-raw-insn --disassemble="$symbol" "$object" |
      grep -qE '%[xy]mm(1[6-9]|[2-3][0-9])|%[yz]mm|%k[0-7]|\bv[a-z]+'; then
      echo "FAIL: $symbol of $object is shared with other objects and holds AVX instructions"
      bad=1
    fi
  done
  echo "$(basename "$(dirname "$object")"): $(wc -w <<<"$shared") shared functions"
done
if ((bad)); then exit 1; fi
echo "ok: none with AVX instructions"

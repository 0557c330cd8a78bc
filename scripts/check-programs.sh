#!/usr/bin/env bash
# Checks that the programs are peers over one core: nothing below
# src/programs includes a program's file, no program includes another's,
# and kelvo_core (src/base to src/core) holds no source of src/front or of
# a program. Prints each offending include and fails when there is one.
#   scripts/check-programs.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root/src"
bad=0
while IFS= read -r file; do
  folder=${file#./}
  case $folder in
    programs/*) own=$(cut -d/ -f1-2 <<<"$folder") ;;
    *) own= ;;
  esac
  while IFS= read -r included; do
    [[ $included == programs/* ]] || continue
    if [[ -z $own || $included != "$own"/* ]]; then
      echo "FAIL: $folder includes $included"
      bad=1
    fi
  done < <(sed -n 's/^[ \t]*#[ \t]*include "\(.*\)"/\1/p' "$file")
done < <(find . \( -name '*.h' -o -name '*.cpp' -o -name '*.inl' \) | sort)
# The core library's sources, as CMake lists them.
core=$(awk '/^add_library\(kelvo_core/,/\)/' "$root/CMakeLists.txt" | grep -oE 'src/[^ )]+' || true)
while IFS= read -r source; do
  case $source in
    src/base/* | src/reader/* | src/sweep/* | src/kernels/* | src/stages/* | src/io/* | src/core/*) ;;
    *)
      echo "FAIL: kelvo_core holds $source"
      bad=1
      ;;
  esac
done <<<"$core"
if ((bad)); then exit 1; fi
echo "ok: the programs include only their own folder and what lies below, and kelvo_core holds base to core"

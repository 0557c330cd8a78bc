#!/usr/bin/env bash
# Checks the layers of src/:
#  - the folders in their order, lowest first: a file includes only files of
#    its own folder or of folders below it;
#  - no cycle between modules (a header, its source and the files they
#    include), so that every file sits above everything it includes.
# Files directly in src/ are not yet in a folder: the folder check leaves
# their includes, and the includes of them, alone; the cycle check does not.
# Prints what is wrong and fails.
#   scripts/check-layers.sh
set -euo pipefail
cd "$(dirname "$0")/../src"

folders=(base stages kernels reader sweep io core front programs)
declare -A rank
for i in "${!folders[@]}"; do rank[${folders[$i]}]=$i; done

wrong=0
includes=$(
  find . \( -name '*.h' -o -name '*.cpp' -o -name '*.inl' \) | sort | while read -r file; do
    sed -n 's/^[ \t]*#[ \t]*include "\(.*\)"/\1/p' "$file" | while read -r included; do
      echo "${file#./} $included"
    done
  done
)
while read -r file included; do
  [[ -n $file ]] || continue
  [[ $file == */* && $included == */* ]] || continue
  from=${file%%/*}
  to=${included%%/*}
  if [[ -z ${rank[$from]+x} ]]; then
    echo "$file: folder src/$from is not in the order of the layers"
    wrong=1
  elif [[ -z ${rank[$to]+x} ]]; then
    echo "$file includes $included: folder src/$to is not in the order of the layers"
    wrong=1
  elif ((rank[$to] > rank[$from])); then
    echo "$file includes $included: src/$to is above src/$from"
    wrong=1
  fi
done <<<"$includes"
if ((wrong)); then
  echo "the folders, lowest first: ${folders[*]}"
  exit 1
fi

edges=$(
  while read -r file included; do
    [[ -n $file ]] || continue
    [[ ${included%.*} == "${file%.*}" ]] || echo "${file%.*} ${included%.*}"
  done <<<"$includes"
)
if ! out=$(tsort <<<"$edges" 2>&1 >/dev/null) || [[ -n $out ]]; then
  echo "include cycle between modules of src/:"
  echo "$out"
  exit 1
fi
echo "ok: $(wc -l <<<"$edges") includes between modules, no cycle, folders in order (${folders[*]})"

#!/usr/bin/env bash
# Lists everything under a directory, one entry a line: its type, path,
# mode, size, link target and, for a regular file, its checksum. Two lists
# are equal when nothing was created, removed or changed.
#   tree.sh DIR
set -euo pipefail
cd "$1"
find . -mindepth 1 -printf '%y %p %m %s %l\n' | sort | while read -r type path rest; do
  sum=-
  if [[ $type == f ]]; then sum=$(cksum <"$path" | cut -d' ' -f1); fi
  echo "$type $path $rest $sum"
done

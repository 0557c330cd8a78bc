#!/usr/bin/env bash
# Installs what building and testing need, on Debian or Ubuntu, when missing.
# Asks the package manager nothing when everything is there already.
set -euo pipefail

packages=(cmake make g++ libgtest-dev libbenchmark-dev diffutils time)
if [[ "${KELVO_FUZZ:-0}" == 1 ]]; then packages+=(clang libclang-rt-dev); fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]} > 0)); then
  echo "installing: ${missing[*]}"
  sudo=()
  if [[ $(id -u) != 0 ]]; then sudo=(sudo); fi
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}"
fi

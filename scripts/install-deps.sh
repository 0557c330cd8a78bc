#!/usr/bin/env bash
# Installs what building and testing need, on Debian or Ubuntu, when missing.
# Asks the package manager nothing when everything is there already, and
# never waits for a password: as root it runs apt-get; otherwise it uses
# sudo only where sudo needs none (sudo -n), and else prints the command to
# run and stops.
#   scripts/install-deps.sh --programs       # only what the programs need: CMake and a compiler
#   KELVO_FUZZ=1 scripts/install-deps.sh     # also clang and its fuzzing runtime
#   KELVO_PACKAGE_MATRIX=1 scripts/install-deps.sh
#       # also every compiler that the package test builds the single files
#       # with (GCC 11 and 12, clang 13 to 16), MinGW and wine (CI sets it)
set -euo pipefail

if [[ ${1:-} == --programs ]]; then
  packages=(cmake make g++)
else
  packages=(cmake make g++ libgtest-dev libbenchmark-dev diffutils time strace python3 librsvg2-bin)
  if [[ "${KELVO_FUZZ:-0}" == 1 ]]; then packages+=(clang libclang-rt-dev); fi
fi
if [[ "${KELVO_PACKAGE_MATRIX:-0}" == 1 ]]; then
  packages+=(g++-11 g++-12 clang-13 clang-14 clang-15 clang-16 g++-mingw-w64-x86-64-posix wine wine64)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]} == 0)); then exit 0; fi

install=(apt-get install -y -qq "${missing[@]}")
if [[ $(id -u) == 0 ]]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  sudo=(sudo -n)
else
  echo "install-deps: missing packages: ${missing[*]}" >&2
  echo "install them as root, then run this again:" >&2
  echo "  sudo apt-get update && sudo ${install[*]}" >&2
  exit 1
fi
echo "installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" "${install[@]}"

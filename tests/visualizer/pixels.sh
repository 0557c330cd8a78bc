#!/usr/bin/env bash
# The pixel checks on the golden pictures, and on copies with a fault
# planted in each thing checked, which the checks must catch:
#   pixels.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cases="$here/cases"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
python3 "$here/pixels.py" "$cases"/{sample-right,sample-wrong,missing-answer,whole-range,terminal-case}/expected.svg
failures=0
plant() {  # NAME SED-EXPRESSION
  sed "$2" "$cases/sample-wrong/expected.svg" >"$tmp/$1.svg"
  if python3 "$here/pixels.py" "$tmp/$1.svg" >/dev/null; then
    echo "FAIL: the checks miss $1"
    failures=$((failures + 1))
  else
    echo "ok: the checks catch $1"
  fi
}
plant "a hidden observer" 's|id="map-observer" \(cx="[^"]*" cy="[^"]*"\) r="5"|id="map-observer" \1 r="0"|'
plant "chords not bold" 's|stroke="#1f3fbf" stroke-width="4"|stroke="#7f7f7f" stroke-width="4"|'
plant "no sun line" 's|<g stroke="#ff8c00" stroke-width="1.5">|<g stroke="#ffffff" stroke-width="1.5">|'
plant "a maximum marked off its point" 's|<circle id="maximum" cx="[^"]*"|<circle id="maximum" cx="20"|'
plant "a chord off the sun line" 's|id="map-chord-1" x1="[^"]*"|id="map-chord-1" x1="30"|'
exit $((failures > 0))

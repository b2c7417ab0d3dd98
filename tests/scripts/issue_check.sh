#!/bin/bash
# The sample issue as the build made it is complete and well-formed, and its
# pictures use the default palette exactly (no colour had to be guessed).
set -euo pipefail
bin=${VELMIRA_BINARY_DIR:?}
src=${VELMIRA_SOURCE_DIR:?}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$bin/tools/check/velmira-check" "$bin/issue"

for picture in file001 file002; do
  "$bin/tools/pic/velmira-pic" to-pic "$src/issue/art/$picture.png" "$work/$picture.dat" \
    2>"$work/$picture.err"
  if [ -s "$work/$picture.err" ]; then
    echo "issue/art/$picture.png is not drawn in the default palette:" >&2
    cat "$work/$picture.err" >&2
    exit 1
  fi
  cmp "$work/$picture.dat" "$bin/issue/$picture.dat"
done

#!/usr/bin/env bash
# velmira-issue edition of the sample issue on one core: the best and the
# median of RUNS runs (default 10), velmira's headless run of every screen
# included, and the edition's size in all. Targets: under 2 s, under 3 MB.
#   bench/issue_edition.sh [BUILD_DIR] [RUNS]   (BUILD_DIR default build/release)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build/release}
runs=${2:-10}
# velmira runs on the same core as the tool.
source "$top/bench/tool_bench_session.sh"

for ((i = 0; i < runs; i++)); do
  rm -rf "$work/site"
  nanos "${pin[@]}" "$tool" edition "$build/issue" "$work/site"
done | summary | sed 's/^/edition of the sample: /'
bytes=$(find "$work/site" -type f -printf '%s\n' | awk '{ s += $1 } END { print s }')
files=$(find "$work/site" -type f | wc -l)
gif=$(stat -c %s "$work/site/pictures/wave.gif")
contact=$(stat -c %s "$work/site/contact.png")
printf 'size: %d bytes in %d files (%.2f MB; wave.gif %d, contact.png %d)\n' "$bytes" "$files" \
  "$(awk -v b="$bytes" 'BEGIN { print b / 1e6 }')" "$gif" "$contact"

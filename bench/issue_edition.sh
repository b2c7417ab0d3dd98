#!/usr/bin/env bash
# velmira-issue edition of the sample issue on one core: the best and the
# median of RUNS runs (default 10), velmira's headless run of every screen
# included, and the edition's size in all. Targets: under 2 s, under 3 MB.
#   bench/issue_edition.sh [BUILD_DIR] [RUNS]   (BUILD_DIR default build/release)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build/release}
runs=${2:-10}
tool="$build/tools/issue/velmira-issue"
[ -x "$tool" ] || { echo "no $tool: build first (cmake --build --preset release)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# One core, as the targets are set for; velmira runs on the same one.
pin=()
command -v taskset >/dev/null && pin=(taskset -c 0)

nanos() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null
  end=$(date +%s%N)
  echo $((end - start))
}

for ((i = 0; i < runs; i++)); do
  rm -rf "$work/site"
  nanos "${pin[@]}" "$tool" edition "$build/issue" "$work/site"
done | sort -n | awk '{ t[NR] = $1 / 1e6 }
  END { printf "edition of the sample: best %.0f ms, median %.0f ms\n", t[1], t[int((NR + 1) / 2)] }'
bytes=$(find "$work/site" -type f -printf '%s\n' | awk '{ s += $1 } END { print s }')
files=$(find "$work/site" -type f | wc -l)
gif=$(stat -c %s "$work/site/pictures/wave.gif")
contact=$(stat -c %s "$work/site/contact.png")
printf 'size: %d bytes in %d files (%.2f MB; wave.gif %d, contact.png %d)\n' "$bytes" "$files" \
  "$(awk -v b="$bytes" 'BEGIN { print b / 1e6 }')" "$gif" "$contact"

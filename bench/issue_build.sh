#!/usr/bin/env bash
# velmira-issue build on one core: the sample issue's sources built from
# nothing (no earlier build), and again after one article was edited, each
# the best and the median of RUNS runs (default 20). Targets: under 1 s from
# nothing, under 100 ms for one article.
#   bench/issue_build.sh [BUILD_DIR] [RUNS]   (BUILD_DIR default build/release)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build/release}
runs=${2:-20}
tool="$build/tools/issue/velmira-issue"
[ -x "$tool" ] || { echo "no $tool: build first (cmake --build --preset release)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$tool" new "$work/src" >/dev/null
# One core, as the targets are set for.
pin=()
command -v taskset >/dev/null && pin=(taskset -c 0)

# Nanoseconds of one command, wall clock, the process's start included.
nanos() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s%N)
  echo $((end - start))
}

# best and median of a list of times
summary() {
  sort -n | awk '{ t[NR] = $1 / 1e6 } END { printf "best %.2f ms, median %.2f ms\n", t[1], t[int((NR + 1) / 2)] }'
}

for ((i = 0; i < runs; i++)); do
  rm -rf "$work/src/issue"
  nanos "${pin[@]}" "$tool" build "$work/src"
done | summary | sed 's/^/from nothing:       /'
for ((i = 0; i < runs; i++)); do
  printf 'Linia %d dopisana.\n' "$i" >>"$work/src/articles/mk2.txt"
  nanos "${pin[@]}" "$tool" build "$work/src"
done | summary | sed 's/^/one article edited: /'

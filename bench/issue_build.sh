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
source "$top/bench/tool_bench_session.sh"
"$tool" new "$work/src" >/dev/null

for ((i = 0; i < runs; i++)); do
  rm -rf "$work/src/issue"
  nanos "${pin[@]}" "$tool" build "$work/src"
done | summary | sed 's/^/from nothing:       /'
for ((i = 0; i < runs; i++)); do
  printf 'Linia %d dopisana.\n' "$i" >>"$work/src/articles/mk2.txt"
  nanos "${pin[@]}" "$tool" build "$work/src"
done | summary | sed 's/^/one article edited: /'

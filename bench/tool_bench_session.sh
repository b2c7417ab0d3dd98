# What the velmira-issue benchmarks share: the tool of the build, a scratch
# folder removed at the end, one core to run on, and wall-clock timing.
# Sourced after `set -euo pipefail` with build set; sets tool, work and pin.
#   nanos COMMAND...   nanoseconds of one run of COMMAND (its output dropped),
#                      the process's start included; a failed run ends the
#                      benchmark with its messages
#   summary            the best and the median of the times on stdin, in ms
tool="$build/tools/issue/velmira-issue"
[ -x "$tool" ] || { echo "no $tool: build first (cmake --build --preset release)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# One core, as the targets are set for.
pin=()
command -v taskset >/dev/null && pin=(taskset -c 0)

nanos() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>"$work/run.err" || { echo "failed: $*" >&2; cat "$work/run.err" >&2; return 1; }
  end=$(date +%s%N)
  echo $((end - start))
}

summary() {
  sort -n | awk '{ t[NR] = $1 / 1e6 } END { printf "best %.2f ms, median %.2f ms\n", t[1], t[int((NR + 1) / 2)] }'
}

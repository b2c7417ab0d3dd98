# What the window benchmarks share. Sourced after `set -euo pipefail` with
# build set; `window_bench_session TOOL...` checks for velmira, the sample
# issue and each TOOL (status 2 without them), sets velmira and issue, makes
# the scratch folder work (where velmira keeps its readings, so that every
# start is at the beginning), and on exit ends the processes in pids and
# velmira_pid and removes work.
window_bench_session() {
  velmira="$build/app/velmira"
  issue="$build/issue"
  [ -x "$velmira" ] || { echo "velmira is not built in $build" >&2; exit 2; }
  [ -f "$issue/file001.dat" ] || { echo "the sample issue is not built in $issue" >&2; exit 2; }
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "$tool is needed (xvfb, xdotool, imagemagick)" >&2; exit 2; }
  done
  work=$(mktemp -d)
  export XDG_STATE_HOME="$work/state"
  pids=()
  velmira_pid=""
  trap window_bench_cleanup EXIT
}

window_bench_cleanup() {
  # velmira itself gets SIGKILL: SDL would turn SIGTERM into an event that a
  # hung program never reads.
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  [ -z "$velmira_pid" ] || kill -KILL "$velmira_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}

#!/usr/bin/env bash
# From velmira's start to the window's first picture, on a virtual X display
# (Xvfb), pinned to one core: a fresh start; a resume at the sample issue's
# deepest page (the one whose way has the most keys) after a 10-second
# reading and after a generated 10-hour one; --at to the same page. The
# 10-hour reading is written as an older version kept it (every key group
# since the start), which the first start replays once and keeps as its
# place, so that start is timed too. The first picture is the first the
# window shows that is not all black. Also the size of the kept file.
# Usage: bench/window_resume.sh [BUILD_DIR] [RUNS]  (default: build/release, 5)
# Exits 1 when a figure misses its target: every resume and --at no later
# than a fresh start (the median, with 5 ms of allowance for the display's
# own frame), the kept file under 1 KB.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-${VELMIRA_BINARY_DIR:-$top/build/release}}
runs=${2:-5}
source "$top/bench/window_bench_session.sh"
window_bench_session Xvfb xdotool python3 taskset
source "$top/tests/scripts/support/xvfb.sh"
start_xvfb "$work" || { pids+=("$XVFB_PID"); exit 2; }
pids+=("$XVFB_PID")
core=$(($(nproc) - 1))

state="$XDG_STATE_HOME/velmira"
deepest=$("$build/bench/reading_replay" "$issue" 1 | sed -n 's/^deepest page \([^:]*:[0-9]*\):.*/\1/p')
[ -n "$deepest" ] || { echo "reading_replay names no deepest page" >&2; exit 2; }
# The ms from velmira's start to its window's first picture that is not all
# black (bench/x11_probe.py starts it, and ends it then).
first_picture() {
  taskset -c "$core" python3 "$top/bench/x11_probe.py" velmira "$velmira" --scale 1 "$@" \
    "$issue" | awk '{ print $2 }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
timed() {  # label, then velmira's arguments; the kept file is put back before each run
  local label=$1 kept=""
  shift
  [ -z "$(ls "$state" 2>/dev/null)" ] || kept=$(cat "$state"/reading-*.txt)
  for _ in $(seq "$runs"); do
    [ -z "$kept" ] || printf '%s\n' "$kept" >"$(ls "$state"/reading-*.txt)"
    first_picture "$@"
  done | median >"$work/$label"
}

timed fresh --fresh
# A 10-second reading: the way there, then the window closed; it keeps its place.
rm -rf "$state"
first_picture --at "$deepest" >/dev/null
short_kept=$(cat "$state"/reading-*.txt)
timed short
# The same page after 10 hours as an older version kept them: a key group
# every 1.6 s, the menus walked and every article read, then the way there.
digest=$(sed -n 's/^issue //p' "$state"/reading-*.txt)
python3 - "$digest" "$deepest" >"$work/history" <<'EOF'
import sys
down, up, enter, esc, right, left = 'e050', 'e048', '1c', '1', 'e04d', 'e04b'
def read(pages):
    return [enter] + [right] * pages + [left] * (pages - 1) + [esc]
walk = [enter] + read(1) + [down, enter]
for entry in range(3):
    walk += read(4) + [down]
walk += [enter, down] + read(1) + [down, enter, up]
keys = []
while len(keys) + len(walk) < 10 * 3600 / 1.6:
    keys += walk
keys += [enter, down, enter, down, down, enter, right, right, right]  # tim:4 from the main menu
print('velmira reading 1\nissue %s' % sys.argv[1])
print('\n'.join(keys))
EOF
[ "$deepest" = "tim:4" ] || { echo "the generated reading ends at tim:4, not at $deepest" >&2; exit 2; }
cp "$work/history" "$state"/reading-*.txt
history_lines=$(wc -l <"$work/history")
first_picture >"$work/migrated"
long_kept=$(cat "$state"/reading-*.txt)
timed long
rm -rf "$state"
timed at --at "$deepest"

bytes=$(printf '%s\n' "$long_kept" | wc -c)
missed=0
report() {  # label, figure file, whether to compare with the fresh start
  local verdict="" figure
  figure=$(cat "$work/$2")
  if [ "$3" = 1 ]; then
    if awk -v v="$figure" -v f="$(cat "$work/fresh")" 'BEGIN { exit !(v <= f + 5) }'; then
      verdict="ok (no later than a fresh start)"
    else
      verdict="LATER THAN A FRESH START"
      missed=1
    fi
  fi
  printf '%-44s %7s ms %s\n' "$1" "$figure" "$verdict"
}
echo "velmira's start to the window's first picture, one core, median of $runs runs:"
report "fresh start" fresh 0
report "resume at $deepest after a 10-second reading" short 1
report "resume at $deepest after a 10-hour reading" long 1
report "--at $deepest" at 1
echo "the 10-hour reading as an older version kept it ($history_lines lines), its one start: $(cat "$work/migrated") ms"
if [ "$short_kept" = "$long_kept" ] && [ "$bytes" -lt 1024 ]; then
  echo "kept file: $bytes bytes after either reading, the same (target under 1024) ok"
else
  echo "kept file: $bytes bytes; after 10 s: '$short_kept', after 10 h: '$long_kept' OVER TARGET"
  missed=1
fi
exit "$missed"

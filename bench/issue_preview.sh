#!/usr/bin/env bash
# velmira-issue preview: from the save of one article to the window showing
# the changed page. The sample issue's sources, the window at scale 1 on a
# virtual X display (Xvfb), the reader on page 2 of OD REDAKCJI; each run
# saves the article as editors do (a new file renamed over the old) with one
# line of page 2 changed, then reads the window's picture back from the X
# server about every 0.5 ms until it changes: the rebuild, the reader's
# restart, the replay of the keys to page 2 and the picture sent to the
# server. velmira-issue and velmira run on one core (taskset -c 0), Xvfb on
# the others. Prints the median, least and most of RUNS runs (default 15),
# and the preview's own figures (from the change it saw to the window's
# word that the picture is shown). Target: a median under 300 ms.
# Usage: bench/issue_preview.sh [BUILD_DIR] [RUNS]   (default: build/release)
# Exits 1 when the median misses the target.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-${VELMIRA_BINARY_DIR:-$top/build/release}}
runs=${2:-15}
source "$top/bench/window_bench_session.sh"
window_bench_session Xvfb xdotool python3
tool="$build/tools/issue/velmira-issue"
[ -x "$tool" ] || { echo "no $tool: build first" >&2; exit 2; }
"$tool" new "$work/src" >/dev/null
export TMPDIR="$work"

source "$top/tests/scripts/support/xvfb.sh"
start_xvfb "$work" || { pids+=("$XVFB_PID"); exit 2; }
pids+=("$XVFB_PID")
pin=()
if command -v taskset >/dev/null; then
  pin=(taskset -c 0)
  taskset -pc 1-"$(($(nproc) - 1))" "$XVFB_PID" >/dev/null 2>&1 || true
fi

"${pin[@]}" "$tool" preview "$work/src" -- --scale 1 >"$work/out" 2>"$work/err" &
pids+=($!)
for _ in $(seq 100); do
  velmira_pid=$(pgrep -P "${pids[-1]}" -x velmira || true)
  [ -n "$velmira_pid" ] && break
  sleep 0.1
done
window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$velmira_pid" | head -n1) || {
  echo "no window: $(cat "$work/err")" >&2
  exit 2
}
xdotool windowfocus --sync "$window"
sleep 1
for key in Down Down Return Right; do
  xdotool key --window "$window" "$key"
  sleep 0.3
done
case "$(xdotool getwindowname "$window")" in
  *" 2/3") ;;  # "page 2/3", or in the reader's language
  *) echo "not on page 2: $(xdotool getwindowname "$window")" >&2; exit 2 ;;
esac

cat >"$work/measure.py" <<'PY'
# argv: window id, article, runs. Prints one time in ms a line.
import os, sys, time

from x11_probe import image, open_display

window, article, runs = int(sys.argv[1]), sys.argv[2], int(sys.argv[3])
display = open_display()

# The rows under the title bar and its waving line (a 320 x 240 window).
def picture():
    return image(display, window, 0, 40, 320, 160)

text = open(article, encoding='utf-8').read()
words = ['OBSŁUGA JEST PROSTA', 'OBSŁUGA JEST ŁATWA!']
if words[0] not in text:
    sys.exit('the line to change is not in ' + article)
for n in range(runs):
    old, new = words[n % 2], words[(n + 1) % 2]
    text = text.replace(old, new)
    before = picture()
    temporary = article + '.new'
    start = time.perf_counter_ns()
    with open(temporary, 'w', encoding='utf-8') as saved:
        saved.write(text)
    os.replace(temporary, article)
    while True:
        now = picture()
        elapsed = time.perf_counter_ns() - start
        if now is not None and now != before:
            break
        if elapsed > 5_000_000_000:
            sys.exit('save %d changed nothing within 5 s' % (n + 1))
        time.sleep(0.0005)
    print('%.1f' % (elapsed / 1e6), flush=True)
    time.sleep(0.7)  # the reader at rest again
PY
PYTHONPATH="$top/bench" python3 "$work/measure.py" "$window" "$work/src/articles/odr.txt" "$runs" >"$work/times"
sort -n "$work/times" | awk -v runs="$runs" '
  { t[NR] = $1 }
  END {
    printf "save to changed picture, one article, %d runs: median %.1f ms, least %.1f ms, most %.1f ms\n",
      runs, t[int((NR + 1) / 2)], t[1], t[NR]
    exit t[int((NR + 1) / 2)] < 300 ? 0 : 1
  }' || status=$?
grep -o 'shown [0-9]* ms' "$work/out" | awk '{ print $2 }' | sort -n | awk '
  { t[NR] = $1 }
  END { if (NR) printf "as the preview tells it (change seen to picture shown): median %d ms, least %d ms, most %d ms\n",
        t[int((NR + 1) / 2)], t[1], t[NR] }'
exit "${status:-0}"

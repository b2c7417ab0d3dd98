#!/usr/bin/env bash
# The window front end at rest: the sample issue's main menu waiting for a key
# at speed 1 in a window of the default size on a virtual X display (Xvfb).
# Measures CPU seconds per wall second over 10 s, peak memory, and the time
# from start until the window first shows a picture that is not black. In the
# same 10 s, a minimal SDL2 program (present_baseline) presents as many
# changed rows a frame, at 70 Hz, into a window of the same size; the
# reader's CPU over the baseline's is the figure that counts.
# Usage: bench/window_idle.sh [BUILD_DIR]    (default: build/release)
# Exits 1 when a figure misses its target.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-${VELMIRA_BINARY_DIR:-$top/build/release}}
source "$top/bench/window_bench_session.sh"
window_bench_session Xvfb xdotool import convert compare python3
baseline="$build/bench/present_baseline"
seconds=10
[ -x "$baseline" ] || { echo "present_baseline is not built in $build" >&2; exit 2; }

printf 'idle\nshot %s\n' "$work/menu.png" | "$velmira" --script - "$issue"

# The rows the menu at rest changes a frame: from the first changed display
# row to the last, between the planes of successive frames of a headless run.
mkdir "$work/frames"
{
  echo idle
  for frame in $(seq 0 40); do printf 'vram %s/%02d\nwait 14.268184799ms\n' "$work/frames" "$frame"; done
} | "$velmira" --script - "$issue"
rows=$(python3 - "$work/frames" <<'EOF'
import os, sys
folder = sys.argv[1]
def display_rows(planes):  # page 0, unchained: row y is 80 bytes of each plane
    return [b''.join(planes[p * 65536 + y * 80:p * 65536 + y * 80 + 80] for p in range(4))
            for y in range(200)]
frames = [display_rows(open(os.path.join(folder, name), 'rb').read())
          for name in sorted(os.listdir(folder))]
bands = []
for before, after in zip(frames, frames[1:]):
    changed = [y for y in range(200) if before[y] != after[y]]
    bands.append(changed[-1] - changed[0] + 1 if changed else 0)
print(round(sum(bands) / len(bands)))
EOF
)

source "$top/tests/scripts/support/xvfb.sh"
start_xvfb "$work" || { pids+=("$XVFB_PID"); exit 2; }
pids+=("$XVFB_PID")

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Watches for the window from before the start (bench/x11_probe.py): when
# it exists and when it first shows a picture that is not all black, in ms
# of the real-time clock.
python3 "$top/bench/x11_probe.py" velmira >"$work/first" &
poller=$!
pids+=("$poller")
sleep 0.5
start=$(now_ms)
"$velmira" "$issue" >/dev/null 2>"$work/err" &
velmira_pid=$!
wait "$poller" || { echo "no picture: $(cat "$work/err")" >&2; exit 2; }
read -r created first <"$work/first"
window=$(xdotool search --onlyvisible --pid "$velmira_pid" | head -n1)
size=$(xdotool getwindowgeometry "$window" | grep -o '[0-9]*x[0-9]*$')

# The menu is at rest once the window shows it below the waving title bar.
convert "$work/menu.png" -crop 320x170+0+30 +repage "$work/menu-body.png"
until import -window "$window" "$work/window.png" &&
  convert "$work/window.png" -sample '320x200!' -crop 320x170+0+30 +repage "$work/body.png" &&
  [ "$(compare -metric AE "$work/body.png" "$work/menu-body.png" null: 2>&1 || true)" = "0" ]; do
  [ $(($(now_ms) - start)) -lt 30000 ] || { echo "the main menu never came up" >&2; exit 2; }
done

"$baseline" "${size%x*}" "${size#*x}" "$rows" 2>"$work/baseline.err" &
baseline_pid=$!
pids+=("$baseline_pid")
sleep 1
kill -0 "$baseline_pid" 2>/dev/null || { echo "present_baseline: $(cat "$work/baseline.err")" >&2; exit 2; }

# CPU time in nanoseconds, as the scheduler counts it.
cpu_ns() { awk '{ print $1 }' "/proc/$1/schedstat"; }
before=$(cpu_ns "$velmira_pid")
baseline_before=$(cpu_ns "$baseline_pid")
sleep "$seconds"
after=$(cpu_ns "$velmira_pid")
baseline_after=$(cpu_ns "$baseline_pid")
peak_kb=$(awk '/^VmHWM:/ { print $2 }' "/proc/$velmira_pid/status")
kill -TERM "$velmira_pid"
wait "$velmira_pid" || true
velmira_pid=""

missed=0
report() {  # name, figure, unit, target, whether the figure is under the target
  local verdict="ok"
  [ "$5" = 1 ] || { verdict="OVER TARGET"; missed=1; }
  printf '%-44s %10s %-5s (target < %s) %s\n' "$1" "$2" "$3" "$4" "$verdict"
}
cores=$(awk -v t=$((after - before)) -v s="$seconds" 'BEGIN { printf "%.4f", t / 1e9 / s }')
baseline_cores=$(awk -v t=$((baseline_after - baseline_before)) -v s="$seconds" \
  'BEGIN { printf "%.4f", t / 1e9 / s }')
ratio=$(awk -v c="$cores" -v b="$baseline_cores" 'BEGIN { printf "%.2f", (b > 0) ? c / b : 99 }')
megabytes=$(awk -v kb="$peak_kb" 'BEGIN { printf "%.1f", kb / 1024 }')
echo "idle main menu at speed 1 in a $size window, $seconds s ($rows changed rows a frame):"
printf '%-44s %10s %-5s\n' "CPU seconds per wall second, velmira" "$cores" "cores"
printf '%-44s %10s %-5s\n' "CPU seconds per wall second, baseline" "$baseline_cores" "cores"
report "velmira over the baseline" "$ratio" "x" "1.5" \
  "$(awk -v r="$ratio" 'BEGIN { print (r < 1.5) }')"
report "peak memory (VmHWM)" "$megabytes" "MB" "60 MB" \
  "$(awk -v m="$megabytes" 'BEGIN { print (m < 60) }')"
report "start to first picture (window at $((created - start)) ms)" "$((first - start))" "ms" \
  "150 ms" "$((first - start < 150 ? 1 : 0))"
exit "$missed"

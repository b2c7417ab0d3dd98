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

# Watches for the window from before the start, reading nine points of it
# straight from the X server about once a millisecond; prints (in ms of the
# real-time clock) when the window exists and when a point first is not black.
cat >"$work/first_picture.py" <<'EOF'
# Waits for the window titled argv[1] and prints, in ms of the real-time clock,
# when it exists and when one of nine sample points first is not black.
import ctypes, sys, time
x = ctypes.CDLL('libX11.so.6')
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                         ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                         ctypes.POINTER(ctypes.c_uint)]
x.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
x.XFree.argtypes = [ctypes.c_void_p]
class Attributes(ctypes.Structure):
    _fields_ = [('x', ctypes.c_int), ('y', ctypes.c_int), ('width', ctypes.c_int), ('height', ctypes.c_int),
                ('pad', ctypes.c_byte * 256)]
x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(Attributes)]
x.XGetImage.restype = ctypes.c_void_p
x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                        ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x.XSetErrorHandler.argtypes = [ctypes.c_void_p]
handler_type = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
ignore = handler_type(lambda d, e: 0)
x.XSetErrorHandler(ctypes.cast(ignore, ctypes.c_void_p))
class Image(ctypes.Structure):
    _fields_ = [('width', ctypes.c_int), ('height', ctypes.c_int), ('xoffset', ctypes.c_int),
                ('format', ctypes.c_int), ('data', ctypes.POINTER(ctypes.c_uint8))]

def now_ms():
    return time.time_ns() // 1000000

display = x.XOpenDisplay(None)
root = x.XDefaultRootWindow(display)
title = sys.argv[1].encode()
deadline = now_ms() + 20000

def find_window():
    parent, root_return = ctypes.c_ulong(), ctypes.c_ulong()
    children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
    if not x.XQueryTree(display, root, ctypes.byref(root_return), ctypes.byref(parent),
                        ctypes.byref(children), ctypes.byref(count)):
        return None
    found = None
    for i in range(count.value):
        name = ctypes.c_char_p()
        # The title goes on to say where the reader is.
        if x.XFetchName(display, children[i], ctypes.byref(name)) and (
                name.value == title or name.value.startswith(title + b" ")):
            found = children[i]
        if name.value is not None:
            x.XFree(name)
    if count.value:
        x.XFree(children)
    return found

window = None
while window is None:
    if now_ms() > deadline:
        sys.exit('no window appeared')
    window = find_window()
    if window is None:
        time.sleep(0.001)
created = now_ms()
attributes = Attributes()
x.XGetWindowAttributes(display, window, ctypes.byref(attributes))
points = [(attributes.width * i // 4, attributes.height * j // 4) for i in (1, 2, 3) for j in (1, 2, 3)]
while True:
    if now_ms() > deadline:
        sys.exit('the window stayed black')
    lit = False
    for (px, py) in points:
        image = x.XGetImage(display, window, px, py, 1, 1, 0xFFFFFFFF, 2)
        if not image:
            continue
        data = ctypes.cast(image, ctypes.POINTER(Image)).contents.data
        if data[0] or data[1] or data[2]:
            lit = True
        x.XFree(ctypes.cast(data, ctypes.c_void_p))
        x.XFree(ctypes.c_void_p(image))
        if lit:
            break
    if lit:
        print(created, now_ms())
        break
    time.sleep(0.001)
EOF
python3 "$work/first_picture.py" 'Velmira #1' >"$work/first" &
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

#!/usr/bin/env bash
# From a key press to the changed picture: the sample issue's main menu at
# speed 1 in a window of the default size on a virtual X display (Xvfb). The
# X server is sent a key press through XTest (Down and Up by turns, so that
# each press moves the highlight onto or off the second entry), and one pixel
# of the second entry is read back from the server about every 0.3 ms until
# it changes. 20 presses, each at a random moment of the emulated frame.
# Prints the median, least and most time from press to picture.
# Usage: bench/window_latency.sh [BUILD_DIR]    (default: build/release)
# Exits 1 when a figure misses its target.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-${VELMIRA_BINARY_DIR:-$top/build/release}}
source "$top/bench/window_bench_session.sh"
window_bench_session Xvfb xdotool convert python3
presses=20

# The second entry plain and highlighted, from a headless run of the same keys.
printf 'idle\nshot %s\nkey down\nidle\nshot %s\n' "$work/plain.png" "$work/lit.png" |
  "$velmira" --script - "$issue"
for shot in plain lit; do convert "$work/$shot.png" "rgb:$work/$shot.rgb"; done

source "$top/tests/scripts/support/xvfb.sh"
start_xvfb "$work" || { pids+=("$XVFB_PID"); exit 2; }
pids+=("$XVFB_PID")

"$velmira" "$issue" >/dev/null 2>"$work/err" &
velmira_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$velmira_pid" | head -n1) || {
  echo "no window: $(cat "$work/err")" >&2
  exit 2
}
xdotool windowfocus --sync "$window"

cat >"$work/latency.py" <<'EOF'
# argv: window id, plain and highlighted 320 x 200 RGB shots, number of presses.
# Prints one latency in ms a line, or exits with a reason.
import ctypes, random, sys, time

from x11_probe import open_display, pixel, size_of, x

window = int(sys.argv[1])
plain = open(sys.argv[2], 'rb').read()
lit = open(sys.argv[3], 'rb').read()
presses = int(sys.argv[4])

xtst = ctypes.CDLL('libXtst.so.6')
x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x.XKeysymToKeycode.restype = ctypes.c_ubyte
x.XFlush.argtypes = [ctypes.c_void_p]
xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]

display = open_display()
width, height = size_of(display, window)

# A pixel of the second entry (40, 104)-(96, 115) that the highlight changes.
point = None
for py in range(104, 116):
    for px in range(40, 97):
        at = (py * 320 + px) * 3
        if plain[at:at + 3] != lit[at:at + 3]:
            point = (px, py)
            break
    if point:
        break
if point is None:
    sys.exit('the highlight changes no pixel of the second entry')
# Where the window shows it: the picture is 4:3, centred between bars.
if width * 240 <= height * 320:
    shown_w, shown_h = width, width * 240 // 320
else:
    shown_w, shown_h = height * 320 // 240, height
wx = (width - shown_w) // 2 + (2 * point[0] + 1) * shown_w // 640
wy = (height - shown_h) // 2 + (2 * point[1] + 1) * shown_h // 400

def watched():
    return pixel(display, window, wx, wy)

keys = [x.XKeysymToKeycode(display, 0xFF54), x.XKeysymToKeycode(display, 0xFF52)]  # Down, Up
# The menu is at rest once the pixel shows the first entry highlighted, that
# is the second plain; wait for it to settle.
deadline = time.monotonic() + 20
rest = None
while time.monotonic() < deadline:
    first = watched()
    time.sleep(0.5)
    if first is not None and first == watched():
        rest = first
        break
if rest is None:
    sys.exit('the window never settled')

# The first key from XTest makes the server switch the keyboard the window
# sees (a mapping change SDL reads afresh, near 0.1 s); a Shift press, which
# the menu ignores, takes that before the measured presses.
shift = x.XKeysymToKeycode(display, 0xFFE1)
xtst.XTestFakeKeyEvent(display, shift, 1, 0)
xtst.XTestFakeKeyEvent(display, shift, 0, 0)
x.XFlush(display)
time.sleep(0.5)

random.seed(1)
for n in range(presses):
    before = watched()
    key = keys[n % 2]
    start = time.perf_counter_ns()
    xtst.XTestFakeKeyEvent(display, key, 1, 0)
    x.XFlush(display)
    while True:
        now = watched()
        elapsed = time.perf_counter_ns() - start
        if now != before:
            break
        if elapsed > 2_000_000_000:
            sys.exit('press %d changed nothing within 2 s' % (n + 1))
        time.sleep(0.0002)
    xtst.XTestFakeKeyEvent(display, key, 0, 0)
    x.XFlush(display)
    print('%.3f' % (elapsed / 1e6), flush=True)
    # Well before the repeat delay, at a random moment of the next frames.
    time.sleep(0.15 + random.random() * 0.2)
EOF
PYTHONPATH="$top/bench" python3 "$work/latency.py" "$window" "$work/plain.rgb" "$work/lit.rgb" "$presses" >"$work/ms" || {
  echo "the measurement failed: $(cat "$work/err")" >&2
  exit 2
}

[ -z "${VELMIRA_LATENCY_ALL:-}" ] || tr "\n" " " <"$work/ms"
read -r median least most < <(sort -g "$work/ms" | awk '
  { v[NR] = $1 }
  END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        printf "%.1f %.1f %.1f\n", m, v[1], v[NR] }')
size=$(xdotool getwindowgeometry "$window" | grep -o '[0-9]*x[0-9]*$')
missed=0
report() {  # name, figure, target, whether the figure meets the target
  local verdict="ok"
  [ "$4" = 1 ] || { verdict="OVER TARGET"; missed=1; }
  printf '%-28s %7s ms (target <= %s ms) %s\n' "$1" "$2" "$3" "$verdict"
}
echo "key press to changed picture, main menu at speed 1 in a $size window, $presses presses:"
report "median" "$median" 10 "$(awk -v v="$median" 'BEGIN { print (v <= 10) }')"
report "least" "$least" "-" 1
report "most" "$most" 24 "$(awk -v v="$most" 'BEGIN { print (v <= 24) }')"
exit "$missed"

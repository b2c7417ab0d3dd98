#!/usr/bin/env bash
# The mouse in a real window on a virtual X display: a click on each entry of
# every menu opens what the keys that lead there open, the wheel and the left
# and right thirds of an article page turn it (the middle third does
# nothing), the right button and the back button go back. After each step
# the window must show what a headless run of the same keys shows (rows
# 30-199: the title bar above them waves on its own clock), and the click on
# the exit entry ends the run as Enter there does.
set -euo pipefail
source "$(dirname "$0")/support/window_session.sh"
window_session import compare convert python3

# Patterned pictures, so that every highlight differs, and nine articles of
# three pages.
mkdir "$work/issue"
python3 - "$work/issue" <<'EOF2'
import os, sys
folder = sys.argv[1]
def picture(name, colour):
    planes = bytearray(64000)
    for y in range(200):
        for x in range(320):
            planes[(x % 4) * 16000 + y * 80 + x // 4] = colour(x, y)
    open(os.path.join(folder, name), 'wb').write(b'PIC' + planes)
picture('file001.dat', lambda x, y: (x // 10 + (y // 10) * 7) % 64 + 16)
picture('file002.dat', lambda x, y: ((x // 5) ^ (y // 5)) % 200 + 40)
for n, name in enumerate('mk2 fif tim mnt lis zab dow odr now'.split()):
    lines = [('ARTICLE %d LINE %d' % (n, i)).encode() for i in range(45)]
    with open(os.path.join(folder, name + '.vel'), 'wb') as f:
        f.write(b''.join(bytes([len(line)]) + line.ljust(50) for line in lines))
EOF2

# Each step: what the mouse does ("click X Y" at a point of the 320 x 200
# display, "button N" anywhere on the picture: 3 right, 4 and 5 the wheel, 8
# back), the keys of a headless run that do the same ("-" for none), and
# what the step shows. The points are the middles of the entries.
steps=(
  "click 68 110|down enter|a click on main entry 2 opens the second section"
  "click 85 118|down enter|a click on its entry 2 opens that article"
  "click 280 100|right|a click on the right third turns the page on"
  "button 5|right|the wheel towards the reader turns the page on"
  "button 4|left|the wheel away from the reader turns back"
  "click 160 100|-|a click on the middle third does nothing"
  "click 20 100|left|a click on the left third turns back"
  "button 3|esc|the right button leaves the article"
  "click 127 76|up enter|a click on entry 1 above the highlight opens it"
  "button 8|esc|the back button leaves the article"
  "click 112 188|down down enter|a click on the leave entry goes back to the main menu"
  "click 76 88|up enter|a click on main entry 1 opens the first section"
  "click 117 78|enter|a click on the highlighted entry opens it"
  "button 3|esc|back to the first section"
  "click 86 138|down down enter|a click on entry 3 opens it"
  "button 3|esc|back to the first section again"
  "click 86 108|up enter|a click on entry 2 opens the game reviews"
  "click 51 159|down down enter|a click on review 3 opens it"
  "button 3|esc|back to the reviews"
  "click 43 119|up enter|a click on review 2 opens it"
  "button 3|esc|back to the reviews again"
  "click 47 79|up enter|a click on review 1 opens it"
  "button 3|esc|back to the reviews once more"
  "button 5|down|the wheel moves the highlight down in a menu"
  "button 4|up|and up"
  "button 3|down down down enter|the right button in a menu chooses its leave entry"
  "button 3|down down enter|the right button leaves the first section"
  "click 92 135|down down enter|a click on main entry 3 opens its article"
  "button 3|esc|back to the main menu"
  "click 75 155|down enter|a click on main entry 4 opens its article"
  "button 3|esc|back to the main menu again"
  "button 3|down|the right button in the main menu only highlights the exit entry"
)

{
  echo "idle"
  echo "shot $work/ref-0.png"
  for i in "${!steps[@]}"; do
    IFS='|' read -r _ script_keys _ <<<"${steps[$i]}"
    if [ "$script_keys" != "-" ]; then
      for key in $script_keys; do
        echo "key $key"
        echo "idle"
      done
    fi
    echo "idle"
    echo "shot $work/ref-$((i + 1)).png"
  done
  echo "key enter"
  echo "idle"
} >"$work/keys.script"
exit_status=0
"$velmira" --script "$work/keys.script" "$work/issue" >"$work/keys.out" || exit_status=$?

start_virtual_display

same_pictures() {
  [ "$(compare -metric AE "$1" "$2" null: 2>&1 || true)" = "0" ]
}

# Does the 640 x 480 window show expected in rows 30-199?
window_shows() {
  import -window "$window" "$work/window.png"
  convert "$work/window.png" -sample '320x200!' -crop 320x170+0+30 +repage "$work/shown.png"
  convert "$1" -crop 320x170+0+30 +repage "$work/expected.png"
  same_pictures "$work/shown.png" "$work/expected.png"
}

wait_for_picture() {
  for _ in $(seq 200); do
    window_shows "$1" && return 0
    sleep 0.1
  done
  return 1
}

# Does the X server show a pointer with any pixel not fully transparent?
pointer_visible() {
  python3 - <<'EOF2'
import ctypes, sys
x = ctypes.CDLL('libX11.so.6')
fixes = ctypes.CDLL('libXfixes.so.3')
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
class CursorImage(ctypes.Structure):
    _fields_ = [('x', ctypes.c_short), ('y', ctypes.c_short), ('width', ctypes.c_ushort),
                ('height', ctypes.c_ushort), ('xhot', ctypes.c_ushort), ('yhot', ctypes.c_ushort),
                ('cursor_serial', ctypes.c_ulong), ('pixels', ctypes.POINTER(ctypes.c_ulong)),
                ('atom', ctypes.c_ulong), ('name', ctypes.c_char_p)]
fixes.XFixesGetCursorImage.restype = ctypes.POINTER(CursorImage)
fixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
display = x.XOpenDisplay(None)
image = fixes.XFixesGetCursorImage(display).contents
shown = any(image.pixels[i] >> 24 for i in range(image.width * image.height))
sys.exit(0 if shown else 1)
EOF2
}

start_velmira --scale 2 --exit-at-once "$work/issue"
wait_for_picture "$work/ref-0.png" || fail "the window never showed the main menu"
xdotool mousemove --window "$window" 300 300
sleep 0.5
pointer_visible || fail "the pointer does not show as it moves over the window"
sleep 2.5
pointer_visible && fail "the pointer still shows after resting 2 s"
xdotool mousemove --window "$window" 310 300
sleep 0.5
pointer_visible || fail "the pointer does not show again when it moves"
echo "ok: the pointer hides after resting 2 s and shows again when it moves"
xdotool key alt+Return
sleep 0.5
xdotool mousemove 600 500
sleep 0.3
pointer_visible && fail "the pointer shows in fullscreen"
xdotool key alt+Return
sleep 0.5
xdotool mousemove --window "$window" 300 300
sleep 0.3
pointer_visible || fail "the pointer does not show as it moves after fullscreen"
wait_for_picture "$work/ref-0.png" || fail "the window does not show the menu after fullscreen"
echo "ok: the pointer hides in fullscreen"
for i in "${!steps[@]}"; do
  IFS='|' read -r mouse _ what <<<"${steps[$i]}"
  read -r action a b <<<"$mouse"
  if [ "$action" = "click" ]; then
    # Display pixel (x, y) fills window pixels 2x to 2x+1 across and 2.4 y
    # down at scale 2, 4:3.
    xdotool mousemove --window "$window" $((2 * a + 1)) $(((24 * b + 12) / 10)) click 1
  else
    xdotool mousemove --window "$window" 320 240 click "$a"
  fi
  wait_for_picture "$work/ref-$((i + 1)).png" || fail "$what"
  echo "ok: $what"
done

# Wider than 4:3: the picture is 533 x 400 between bars 133 wide, and a
# click finds the exit entry through that scaling; it ends the program as
# Enter there does.
xdotool windowsize "$window" 800 400
sleep 0.5
xdotool mousemove --window "$window" 20 380 click 1  # the bar beside the exit entry
xdotool mousemove --window "$window" $((133 + (2 * 112 + 1) * 533 / 640)) $((2 * 188 + 1)) click 1
wait_velmira
[ "$velmira_status" -eq "$exit_status" ] ||
  fail "the exit entry gave status $velmira_status, headless $exit_status"
cmp -s "$work/out" "$work/keys.out" || fail "the exit entry wrote '$(cat "$work/out")'"
echo "ok: a click on the exit entry of a resized window ends the program with the console line"

#!/usr/bin/env bash
# The magazine in a real window on a virtual X display, driven by real key
# events. After each key the window must show what a headless run of the same
# keys shows (rows 30-199: the title bar above them waves on its own clock).
# Also: Alt+Enter is not Enter, a resized window keeps the picture 4:3 between
# black bars, F12 saves both screenshots under the first free number, closing
# the window ends the run with status 0 and no console text; a second run with
# square pixels holds Down until it repeats to the last entry, then ends the
# program by itself with its console text, and Esc on the text screen after
# it ends velmira with the program's status; a third, unpaced,
# checks that a key pressed once acts once; a fourth asks for a scale larger
# than the screen.
set -euo pipefail
source "$(dirname "$0")/support/window_session.sh"
window_session import compare convert python3

# A small issue: two patterned pictures (so that every highlight differs) and
# nine articles of three pages.
mkdir "$work/issue"
python3 "$(dirname "$0")/support/patterned_issue.py" "$work/issue"

# Each step: the keys as xdotool sends them, the same keys for a script ("-"
# for none), and what the step shows.
steps=(
  "Down|down|the grey Down arrow moves the highlight"
  "KP_Down|down|the keypad Down arrow moves it"
  "shift+p|P|Shift+P gives capital P, which moves down"
  "shift+h|H|Shift+H gives capital H, which moves up"
  "alt+Return|-|Alt+Enter to fullscreen and back does not reach the program"
  "Down|down|Down after Alt+Enter still moves in the menu"
  "ctrl+m|ctrl+m|Ctrl+M opens the entry as Enter does"
  "Right|right|Right turns the page"
  "KP_Left|left|the keypad Left arrow turns back"
  "Escape|esc|Esc goes back to the menu"
)

# Headless pictures of the same keys: ref-0 is the menu as it first waits.
{
  echo "idle"
  echo "shot $work/ref-0.png"
  for i in "${!steps[@]}"; do
    IFS='|' read -r _ script_keys _ <<<"${steps[$i]}"
    [ "$script_keys" = "-" ] || echo "key $script_keys"
    echo "idle"
    echo "shot $work/ref-$((i + 1)).png"
  done
} >"$work/keys.script"
"$velmira" --script "$work/keys.script" "$work/issue" || fail "headless run of the keys failed"
{
  echo "idle"
  for _ in 1 2 3 4; do
    echo "key down"
    echo "idle"
  done
  echo "shot $work/last-entry.png"
  echo "key enter"
  echo "idle"
} >"$work/exit.script"
exit_status=0
"$velmira" --script "$work/exit.script" "$work/issue" >"$work/exit.out" || exit_status=$?

start_virtual_display

same_pictures() {
  [ "$(compare -metric AE "$1" "$2" null: 2>&1 || true)" = "0" ]
}

# Does the window show expected (a 320 x 200 PNG) in rows 30-199? The picture
# is taken from geometry (WxH+X+Y) of the window and sampled back to 320 x 200.
window_shows() {
  local expected=$1 geometry=$2
  import -window "$window" "$work/window.png"
  convert "$work/window.png" -crop "$geometry" +repage -sample '320x200!' \
    -crop 320x170+0+30 +repage "$work/shown.png"
  convert "$expected" -crop 320x170+0+30 +repage "$work/expected.png"
  same_pictures "$work/shown.png" "$work/expected.png"
}

wait_for_picture() {
  for _ in $(seq 200); do
    window_shows "$@" && return 0
    sleep 0.1
  done
  return 1
}

# Run 1: scale 2, a 640 x 480 window filled by the picture.
start_velmira --scale 2 "$work/issue"
[ "$(xdotool getwindowgeometry "$window" | grep -o '[0-9]*x[0-9]*$')" = "640x480" ] ||
  fail "--scale 2 gave $(xdotool getwindowgeometry "$window")"
wait_for_picture "$work/ref-0.png" 640x480+0+0 || fail "the window never showed the main menu"
for i in "${!steps[@]}"; do
  IFS='|' read -r xdotool_keys _ what <<<"${steps[$i]}"
  xdotool key $xdotool_keys
  if [ "$xdotool_keys" = "alt+Return" ]; then
    # Back to the window; an Enter that got through would have opened an entry.
    sleep 0.5
    xdotool key alt+Return
  fi
  wait_for_picture "$work/ref-$((i + 1)).png" 640x480+0+0 || fail "$what"
  echo "ok: $what"
done
last="$work/ref-${#steps[@]}.png"

# Wider than 4:3: a 533 x 400 picture in the middle, black at both sides.
xdotool windowsize "$window" 800 400
wait_for_picture "$last" 533x400+133+0 || fail "the resized window does not show the picture 4:3"
convert "$work/window.png" -crop 133x400+0+0 +repage "$work/left.png"
convert "$work/window.png" -crop 134x400+666+0 +repage "$work/right.png"
convert -size 133x400 xc:black "$work/black-left.png"
convert -size 134x400 xc:black "$work/black-right.png"
same_pictures "$work/left.png" "$work/black-left.png" &&
  same_pictures "$work/right.png" "$work/black-right.png" ||
  fail "the bars beside the resized picture are not black"
echo "ok: a resized window keeps the picture 4:3 between black bars"

# F12 with a stale velmira-0001-4x3.png: number 1 would overwrite it.
mkdir -p "$captures"
: >"$captures/velmira-0001-4x3.png"
xdotool key F12
saved="velmira: screenshot saved as velmira-0002.png and velmira-0002-4x3.png in $captures"
for _ in $(seq 100); do
  grep -qxF "$saved" "$work/err" && break
  sleep 0.1
done
grep -qxF "$saved" "$work/err" || fail "F12 did not say: $saved"
[ ! -s "$captures/velmira-0001-4x3.png" ] || fail "F12 overwrote velmira-0001-4x3.png"
[ "$(identify -format '%wx%h' "$captures/velmira-0002.png")" = "320x200" ] || fail "shot is not 320x200"
[ "$(identify -format '%wx%h' "$captures/velmira-0002-4x3.png")" = "1280x960" ] ||
  fail "4:3 shot is not 1280x960"
convert "$captures/velmira-0002.png" -crop 320x170+0+30 +repage "$work/shot-body.png"
convert "$last" -crop 320x170+0+30 +repage "$work/expected.png"
same_pictures "$work/shot-body.png" "$work/expected.png" || fail "the F12 picture is not the display"
convert "$captures/velmira-0002-4x3.png" -sample '320x200!' "$work/wide-back.png"
same_pictures "$work/wide-back.png" "$captures/velmira-0002.png" ||
  fail "the 4:3 shot is not the 320 x 200 shot stretched"
echo "ok: F12 saves velmira-0002.png and its 4:3 copy beside a stale velmira-0001-4x3.png"

# Closing the window as a window manager asks (WM_DELETE_WINDOW).
python3 "$(dirname "$0")/support/close_window.py" "$window"
wait_velmira
[ "$velmira_status" -eq 0 ] || fail "closing the window gave status $velmira_status"
[ ! -s "$work/out" ] || fail "closing the window wrote to standard output: $(cat "$work/out")"
echo "ok: closing the window ends the run with status 0 and nothing on standard output"

# Run 2: square pixels at scale 1, a 320 x 200 window that is the display.
start_velmira --scale 1 --square-pixels "$work/issue"
[ "$(xdotool getwindowgeometry "$window" | grep -o '[0-9]*x[0-9]*$')" = "320x200" ] ||
  fail "--scale 1 --square-pixels gave $(xdotool getwindowgeometry "$window")"
wait_for_picture "$work/ref-0.png" 320x200+0+0 || fail "the square window never showed the menu"
xdotool keydown Down
sleep 1.5
xdotool keyup Down
wait_for_picture "$work/last-entry.png" 320x200+0+0 || fail "holding Down did not repeat to entry 5"
echo "ok: a held key repeats"
xdotool key Return
# The console text is written as the program ends; the window stays on its
# text screen until Esc.
for _ in $(seq 100); do
  cmp -s "$work/out" "$work/exit.out" && break
  sleep 0.1
done
cmp -s "$work/out" "$work/exit.out" || fail "console text differs: $(cat "$work/out")"
kill -0 "$velmira_pid" 2>/dev/null || fail "the program's end closed the window"
xdotool key Escape
wait_velmira
[ "$velmira_status" -eq "$exit_status" ] ||
  fail "the exit entry gave status $velmira_status, headless $exit_status"
echo "ok: the program's own end writes its console text, and Esc ends with its status"

# Run 3: unpaced (--speed max), where emulated seconds pass in real
# milliseconds: a key pressed once must still act once, not repeat.
start_velmira --speed max --scale 1 --square-pixels "$work/issue"
wait_for_picture "$work/ref-0.png" 320x200+0+0 || fail "the unpaced window never showed the menu"
# Pressed as a person presses a key, for a tenth of a second each.
for _ in 1 2; do
  xdotool keydown Down
  sleep 0.1
  xdotool keyup Down
  sleep 0.3
done
wait_for_picture "$work/ref-2.png" 320x200+0+0 || fail "two Downs at --speed max did not reach entry 3"
sleep 0.5
window_shows "$work/ref-2.png" 320x200+0+0 || fail "a key pressed once at --speed max repeated"
echo "ok: at --speed max a key pressed once acts once"
kill -TERM "$velmira_pid"
wait_velmira

# Run 4: a scale that leaves no room for the window's frame on the 1280 x 1024
# screen (4: 1280 x 960) gives the largest that does, 960 x 720, the size the
# window takes by default, and says so once.
start_velmira --scale 4 "$work/issue"
[ "$(xdotool getwindowgeometry "$window" | grep -o '[0-9]*x[0-9]*$')" = "960x720" ] ||
  fail "--scale 4 gave $(xdotool getwindowgeometry "$window")"
scaled="velmira: warning: --scale 4 does not fit the screen (1280 x 1024); using 3, the largest that fits"
[ "$(cat "$work/err")" = "$scaled" ] || fail "--scale 4 did not say only: $scaled"
echo "ok: a scale too large for the screen and its frame gives the largest that fits, with one warning"
kill -TERM "$velmira_pid"
wait_velmira
echo "PASS"

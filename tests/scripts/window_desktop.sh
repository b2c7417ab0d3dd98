#!/usr/bin/env bash
# The window as a desktop program, on a virtual X display with no window
# manager: the program's end shows its text screen (the farewell, a runtime
# error's report) in the console font, Enter reads the magazine again and Esc
# ends with the program's status; a damaged issue's problems come first; F12
# and F11 say so in the window and not in their pictures; F1 shows the host
# keys and Esc hides them without reaching the program; Pause stops the
# machine; the settings file takes effect, the command line wins, a bad line
# is named; fullscreen covers the screen with the whole picture.
set -euo pipefail
source "$(dirname "$0")/support/window_session.sh"
window_session import compare convert python3
font=/usr/share/consolefonts/Uni2-Terminus16.psf.gz
[ -s "$font" ] || fail "no console font $font (package console-setup-linux)"
text_screen="$(dirname "$0")/support/text_screen.py"
issue="${VELMIRA_BINARY_DIR:-}/issue"

# Headless pictures: the menu, an article, the menu on the exit entry.
cat >"$work/refs.script" <<SCRIPT
idle
shot $work/menu.png
key down
idle
key down
idle
key enter
idle
shot $work/article.png
SCRIPT
"$velmira" --script "$work/refs.script" "$issue" || fail "headless run failed"
start_virtual_display

same_pictures() {
  [ "$(compare -metric AE "$1" "$2" null: 2>&1 || true)" = "0" ]
}

# Does the window show rows 30-199 of a 320 x 200 picture in geometry (the
# title bar above them waves on its own clock)? $3: rows to compare, if not
# those.
window_shows() {
  local expected=$1 geometry=$2 rows=${3:-320x170+0+30}
  import -window "$window" "$work/window.png"
  convert "$work/window.png" -crop "$geometry" +repage -sample '320x200!' \
    -crop "$rows" +repage "$work/shown.png"
  convert "$expected" -crop "$rows" +repage "$work/expected.png"
  same_pictures "$work/shown.png" "$work/expected.png"
}

wait_for() {
  for _ in $(seq 100); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# The colour of pixel x, y of a picture as R,G,B.
pixel_at() {
  convert "$1" -crop "1x1+$2+$3" +repage -depth 8 -format '%[fx:int(255*r+0.5)],%[fx:int(255*g+0.5)],%[fx:int(255*b+0.5)]' info:
}

# Does the 640 x 480 window show the text screen of LINES (as text_screen.py
# takes them) in its 640 x 400 text rows, the window's line under them?
window_shows_text() {
  python3 "$text_screen" "$font" "$work/text.ppm" 80 25 <<<"$1"
  import -window "$window" "$work/window.png"
  convert "$work/window.png" -crop 640x400+0+32 +repage "$work/text-shown.png"
  same_pictures "$work/text-shown.png" "$work/text.ppm" || return 1
  # The window's own line, black on grey, under the 25 rows.
  [ "$(pixel_at "$work/window.png" 636 440)" = "170,170,170" ]
}

# The rows of the text screen, from ROW on, that say in yellow what a runtime
# error means: what velmira said of it on standard error, wrapped at spaces
# to the 80 columns.
error_words_rows() {
  local words
  words=$(sed -n 's/^velmira: \(.*(runtime error [0-9]*)\)$/\1/p' "$work/err")
  python3 -c 'import sys, textwrap
for i, line in enumerate(textwrap.wrap(sys.argv[2], 80, break_on_hyphens=False)):
    print(int(sys.argv[1]) + i, 0, "255,255,85", line)' "$1" "$words"
}

# A blue message box over the picture: a pixel of it at x, y of the window.
box_at() {
  import -window "$window" "$work/window.png"
  [ "$(pixel_at "$work/window.png" "$1" "$2")" = "0,0,170" ]
}

to_exit_entry() {
  for _ in 1 2 3 4; do
    xdotool key Down
    sleep 0.2
  done
  xdotool key Return
}

grey="170,170,170"
farewell="2 0 $grey 'Velmira #1' Luty'95"

# The farewell, Enter, the farewell again, Esc.
start_velmira --scale 2 "$issue"
wait_for window_shows "$work/menu.png" 640x480+0+0 || fail "the window never showed the menu"
to_exit_entry
wait_for window_shows_text "$farewell" || fail "the exit does not show the farewell on the text screen"
kill -0 "$velmira_pid" || fail "the exit closed the window"
cp "$work/window.png" "$work/goodbye.png"
printf '\r\n\r\n%s' "'Velmira #1' Luty'95" >"$work/one-farewell"
cmp -s "$work/out" "$work/one-farewell" || fail "standard output is not the farewell: $(od -c "$work/out")"
echo "ok: the exit shows the farewell on the text screen, standard output as before"
xdotool key Return
wait_for window_shows "$work/menu.png" 640x480+0+0 || fail "Enter did not start the magazine again"
to_exit_entry
wait_for window_shows_text "$farewell" || fail "the second exit does not show the farewell"
xdotool key Escape
wait_velmira
[ "$velmira_status" -eq 0 ] || fail "Esc on the farewell gave status $velmira_status"
cat "$work/one-farewell" "$work/one-farewell" >"$work/two-farewells"
cmp -s "$work/out" "$work/two-farewells" || fail "two runs did not write two farewells"
echo "ok: Enter reads the magazine again, Esc ends with status 0"

# A farewell in Polish shows the font's letters, as standard output has them.
cp -r "$issue" "$work/polish"
printf 'farewell = Do zobaczenia, za\xc5\xbc\xc3\xb3\xc5\x82\xc4\x87 g\xc4\x99\xc5\x9bl\xc4\x85 ja\xc5\xba\xc5\x84!\n' \
  >"$work/polish/issue.ini"
start_velmira --scale 2 "$work/polish"
wait_for window_shows "$work/menu.png" 640x480+0+0 || fail "the window never showed the Polish issue"
to_exit_entry
wait_for window_shows_text "2 0 $grey Do zobaczenia, zażółć gęślą jaźń!" ||
  fail "the Polish farewell is not shown in the font's letters"
cp "$work/window.png" "$work/goodbye-polish.png"
xdotool key Escape
wait_velmira
echo "ok: a Polish farewell shows its letters on the text screen"

# F12 and F11 say so over the picture; the picture saved shows none of it.
start_velmira --scale 2 "$issue"
wait_for window_shows "$work/menu.png" 640x480+0+0 || fail "the window never showed the menu"
xdotool key F12
wait_for box_at 16 462 || fail "F12 did not say so in the window"
[ -s "$captures/velmira-0001.png" ] || fail "F12 saved no picture"
convert "$captures/velmira-0001.png" -crop 320x170+0+30 +repage "$work/shot-body.png"
convert "$work/menu.png" -crop 320x170+0+30 +repage "$work/expected.png"
same_pictures "$work/shot-body.png" "$work/expected.png" || fail "the F12 picture holds the message"
echo "ok: F12 says so in the window and the picture saved is the display alone"
sleep 5.5
wait_for window_shows "$work/menu.png" 640x480+0+0 || fail "the message did not go"
xdotool key F11
wait_for box_at 16 462 || fail "F11 did not say so in the window"
sleep 1
xdotool key F11
for _ in $(seq 50); do
  grep -q "capture saved" "$work/err" && break
  sleep 0.1
done
convert "$captures/velmira-0001.gif[0]" -crop 320x20+0+180 +repage "$work/frame-foot.png"
convert "$work/menu.png" -crop 320x20+0+180 +repage "$work/menu-foot.png"
same_pictures "$work/frame-foot.png" "$work/menu-foot.png" || fail "the capture holds the message"
echo "ok: F11 says so in the window and the capture is the display alone"

# F1 over an article; Esc hides it and stays in the article.
xdotool key Down
sleep 0.2
xdotool key Down
sleep 0.2
xdotool key Return
wait_for window_shows "$work/article.png" 640x480+0+0 || fail "the article did not open"
xdotool key F1
wait_for box_at 320 240 || fail "F1 did not show the host keys"
xdotool key Escape
wait_for window_shows "$work/article.png" 640x480+0+0 ||
  fail "Esc after F1 did not hide the keys, or reached the program"
echo "ok: F1 shows the host keys over the picture, Esc hides them and stays in the article"

# Pause: a box says so and the process rests; Pause again goes on.
xdotool key Pause
wait_for box_at 320 240 || fail "Pause does not say so"
ticks() { awk '{print $14 + $15}' "/proc/$velmira_pid/stat"; }
before=$(ticks)
sleep 2
used=$(($(ticks) - before))
[ "$used" -le 10 ] || fail "paused, velmira used $used ticks of CPU in 2 s"
xdotool key Pause
wait_for window_shows "$work/article.png" 640x480+0+0 || fail "Pause again did not go on"
echo "ok: Pause stops the machine ($used CPU ticks in 2 s) and Pause again goes on"

# Fullscreen with no window manager: the window covers the screen and shows
# the whole picture, 1280 x 960 in the middle of 1280 x 1024.
xdotool key alt+Return
wait_for window_shows "$work/article.png" 1280x960+0+32 320x150+0+30 ||
  fail "fullscreen does not show the whole picture"
[ "$(xdotool getwindowgeometry "$window" | grep -o '[0-9]*x[0-9]*$')" = "1280x1024" ] ||
  fail "fullscreen gave $(xdotool getwindowgeometry "$window")"
xdotool key alt+Return
wait_for window_shows "$work/article.png" 640x480+0+0 || fail "back from fullscreen"
kill -TERM "$velmira_pid"
wait_velmira
echo "ok: fullscreen without a window manager shows the whole picture, and comes back"

# A damaged issue: its problems first, then the magazine, then the runtime
# error's report where the article is missing.
cp -r "$issue" "$work/damaged"
chmod -R u+w "$work/damaged"
rm "$work/damaged/odr.vel"
start_velmira --scale 2 "$work/damaged"
problems="0 0 255,255,255 This issue is damaged; the magazine reads it as the period program would:
2 0 255,255,85 1 article is missing: opening it ends the magazine with runtime error 2.
4 2 $grey $work/damaged/odr.vel: missing"
wait_for window_shows_text "$problems" || fail "the problems are not shown before the magazine"
# Alt+Enter (its Alt is no key of its own) shows them in fullscreen and back.
xdotool key alt+Return
sleep 0.5
xdotool key alt+Return
wait_for window_shows_text "$problems" || fail "Alt+Enter on the problems started the magazine"
echo "ok: a damaged issue's problems are shown before the magazine, through fullscreen"
xdotool key space
wait_for window_shows "$work/menu.png" 640x480+0+0 || fail "a key did not start the magazine"
xdotool key Down
sleep 0.2
xdotool key Down
sleep 0.2
xdotool key Return
wait_for grep -q "Runtime error" "$work/out" || fail "no runtime error"
report=$(tr -d '\r\n' <"$work/out")
wait_for window_shows_text "0 0 $grey $report
$(error_words_rows 1)" || fail "the runtime error's report and its words are not shown"
xdotool key Escape
wait_velmira
[ "$velmira_status" -eq 2 ] || fail "Esc after runtime error 2 gave status $velmira_status"
echo "ok: a runtime error shows its report, and Esc ends with its status"

# A stop signal ends each screen that waits for a key at the first one, with
# 128 + its number: the problems before the magazine, and the text screen
# after a runtime error (one at once, with too small a heap), which says
# under its line what went wrong.
start_velmira --scale 2 "$work/damaged"
wait_for window_shows_text "$problems" || fail "the problems are not shown again"
kill -TERM "$velmira_pid"
wait_velmira
[ "$velmira_status" -eq $((128 + 15)) ] || fail "SIGTERM on the problems gave status $velmira_status"
start_velmira --scale 2 --heap 10 "$issue"
wait_for grep -q "Runtime error 203" "$work/out" || fail "no runtime error 203 with --heap 10"
wait_for window_shows_text "0 0 $grey $(tr -d '\r\n' <"$work/out")
$(error_words_rows 1)" || fail "the runtime error's words are not shown under its line"
grep -q "^velmira: out of memory: the emulated heap of 10 KiB is used up" "$work/err" ||
  fail "--heap 10 did not say it is out of memory: $(cat "$work/err")"
kill -TERM "$velmira_pid"
wait_velmira
[ "$velmira_status" -eq $((128 + 15)) ] || fail "SIGTERM on the text screen gave status $velmira_status"
echo "ok: a runtime error's words under its line; SIGTERM ends a waiting text screen at once, status 143"

# A window too small for the text screens grows for them, and takes its size
# again as the magazine starts.
window_size() {
  xdotool getwindowgeometry "$window" | grep -o '[0-9]*x[0-9]*$'
}
text_screen_whole() {
  [ "$(window_size)" = "640x416" ] || return 1
  import -window "$window" "$work/window.png"
  convert "$work/window.png" -crop 640x400+0+0 +repage "$work/text-shown.png"
  same_pictures "$work/text-shown.png" "$work/text.ppm" &&
    [ "$(pixel_at "$work/window.png" 636 408)" = "170,170,170" ]
}
start_velmira --scale 1 "$work/damaged"
python3 "$text_screen" "$font" "$work/text.ppm" 80 25 <<<"$problems"
wait_for text_screen_whole || fail "--scale 1 shows the problems in $(window_size)"
# Made smaller than the text meanwhile (here with no window manager to keep
# it), the screen shows its lines' starts and its last row at the foot.
xdotool windowsize "$window" 400 300
text_screen_cut() {
  [ "$(window_size)" = "400x300" ] || return 1
  import -window "$window" "$work/window.png"
  convert "$work/window.png" -crop 400x284+0+0 +repage "$work/text-shown.png"
  convert "$work/text.ppm" -crop 400x284+0+0 +repage "$work/text-cut.png"
  same_pictures "$work/text-shown.png" "$work/text-cut.png" &&
    [ "$(pixel_at "$work/window.png" 396 292)" = "170,170,170" ]
}
wait_for text_screen_cut || fail "the problems in 400 x 300 are not shown from their start"
xdotool windowsize "$window" 640 416
wait_for text_screen_whole || fail "the problems are not shown whole again in $(window_size)"
xdotool key space
wait_for window_shows "$work/menu.png" 320x240+0+0 || fail "--scale 1 came back as $(window_size)"
to_exit_entry
python3 "$text_screen" "$font" "$work/text.ppm" 80 25 <<<"$farewell"
wait_for text_screen_whole || fail "--scale 1 shows the farewell in $(window_size)"
xdotool key Return
wait_for window_shows "$work/menu.png" 320x240+0+0 || fail "--scale 1 read again in $(window_size)"
kill -TERM "$velmira_pid"
wait_velmira
echo "ok: a small window grows for the text screens and takes its size again after them"

# Started in fullscreen, the window knows the size to come back to as well:
# leaving fullscreen on the problems grows the window for them, and a key
# gives it its own size again for the magazine.
start_velmira --fullscreen --scale 1 "$work/damaged"
window_covers_screen() { [ "$(window_size)" = "1280x1024" ]; }
wait_for window_covers_screen || fail "--fullscreen opened $(window_size)"
python3 "$text_screen" "$font" "$work/text.ppm" 80 25 <<<"$problems"
xdotool key alt+Return
wait_for text_screen_whole || fail "out of fullscreen the problems are shown in $(window_size)"
xdotool key space
wait_for window_shows "$work/menu.png" 320x240+0+0 ||
  fail "started in fullscreen, --scale 1 came back as $(window_size)"
kill -TERM "$velmira_pid"
wait_velmira
# And the other way: grown for the problems, made fullscreen on them, the
# magazine started there; leaving fullscreen gives the window's own size.
start_velmira --scale 1 "$work/damaged"
wait_for text_screen_whole || fail "--scale 1 shows the problems in $(window_size)"
xdotool key alt+Return
wait_for window_covers_screen || fail "Alt+Enter on the problems gave $(window_size)"
xdotool key space
sleep 0.5
xdotool key alt+Return
wait_for window_shows "$work/menu.png" 320x240+0+0 ||
  fail "out of fullscreen after the problems, --scale 1 came back as $(window_size)"
kill -TERM "$velmira_pid"
wait_velmira
echo "ok: started in fullscreen or made so on the problems, the window takes its own size again"

# Settings: the file's scale, and a bad line named; the command line wins.
mkdir -p "$work/config/velmira"
printf 'scale = 1\nfullscreen = maybe\n' >"$work/config/velmira/velmira.conf"
start_velmira "$issue"
[ "$(xdotool getwindowgeometry "$window" | grep -o '[0-9]*x[0-9]*$')" = "320x240" ] ||
  fail "scale = 1 gave $(xdotool getwindowgeometry "$window")"
bad="$work/config/velmira/velmira.conf:2: fullscreen 'maybe' is not yes or no; the default is used"
grep -qxF "$bad" "$work/err" || fail "the bad line was not named: $(cat "$work/err")"
kill -TERM "$velmira_pid"
wait_velmira
start_velmira --scale 2 "$issue"
[ "$(xdotool getwindowgeometry "$window" | grep -o '[0-9]*x[0-9]*$')" = "640x480" ] ||
  fail "--scale 2 over the settings gave $(xdotool getwindowgeometry "$window")"
kill -TERM "$velmira_pid"
wait_velmira
printf 'fullscreen = yes\n' >"$work/other.conf"
start_velmira --config "$work/other.conf" "$issue"
wait_for window_shows "$work/menu.png" 1280x960+0+32 320x150+0+30 ||
  fail "fullscreen = yes in --config FILE did not start in fullscreen"
kill -TERM "$velmira_pid"
wait_velmira
echo "ok: the settings file takes effect, a bad line is named, the command line and --config win"

# --exit-at-once: the program's end closes the window, as scripts that drive
# it expect.
rm "$work/config/velmira/velmira.conf"
start_velmira --scale 2 --exit-at-once "$issue"
wait_for window_shows "$work/menu.png" 640x480+0+0 || fail "the window never showed the menu"
to_exit_entry
wait_velmira
[ "$velmira_status" -eq 0 ] || fail "--exit-at-once gave status $velmira_status"
cmp -s "$work/out" "$work/one-farewell" || fail "--exit-at-once wrote $(od -c "$work/out")"
echo "ok: --exit-at-once closes the window as the program ends, with its status and console text"
# In Polish F12 says so in Polish, drawn in the console font as an
# independent rendering of the words draws them.
box_says() {
  local columns=$(($(printf '%s' "$1" | wc -m) + 2))
  python3 "$text_screen" "$font" "$work/box.ppm" "$columns" 1 <<<"0 1 255,255,255 $1"
  import -window "$window" "$work/window.png"
  # The lowest box stands a character's width above the bottom-left corner.
  convert "$work/window.png" -crop "$((columns * 8))x16+8+456" +repage \
    -fill black -opaque "rgb(0,0,170)" "$work/box-shown.png"
  same_pictures "$work/box-shown.png" "$work/box.ppm"
}
LANGUAGE=pl LC_ALL=C.UTF-8 start_velmira --scale 2 --capture-folder shots "$issue"
wait_for window_shows "$work/menu.png" 640x480+0+0 || fail "the window in Polish never showed the menu"
xdotool key F12
saved="zrzut ekranu zapisany jako velmira-0001.png i velmira-0001-4x3.png w shots"
wait_for grep -qxF "velmira: $saved" "$work/err" || fail "F12 in Polish said: $(cat "$work/err")"
wait_for box_says "$saved" || fail "the window does not show: $saved"
kill -TERM "$velmira_pid"
wait_velmira
echo "ok: in Polish F12 says so in Polish in the window and on standard error"
echo "PASS"

#!/usr/bin/env bash
# F11 in a real window on a virtual X display: a capture starts under the
# first free velmira-NNNN.gif of the capture folder (made when needed) with a
# line on standard error and the window title saying so; F11 again, or closing the window, saves it as an animated
# GIF with another line; --record-4x3 captures 640 x 480; so does losing the
# display.
set -euo pipefail
source "$(dirname "$0")/support/window_session.sh"
window_session identify
issue="${VELMIRA_BINARY_DIR:-}/issue"
start_virtual_display

# Waits until standard error has the line $1.
wait_for_line() {
  for _ in $(seq 100); do
    grep -qxF "$1" "$work/err" && return 0
    sleep 0.1
  done
  fail "velmira did not say: $1"
}

# The title matches the regular expression $1 (it also says where the reader is).
title_matches() {
  for _ in $(seq 50); do
    [[ "$(xdotool getwindowname "$window")" =~ $1 ]] && return 0
    sleep 0.1
  done
  fail "the title is '$(xdotool getwindowname "$window")', not '$1'"
}

# A saved capture: an animated GIF of the size $2 with more than one frame.
is_capture() {
  local file="$captures/$1"
  [ -s "$file" ] || fail "$1 was not saved"
  [ "$(identify -format '%m %W %H\n' "$file" | head -n1)" = "GIF $2" ] ||
    fail "$1 is not a $2 GIF: $(identify "$file" 2>&1 | head -n2)"
  [ "$(identify "$file" | wc -l)" -gt 1 ] || fail "$1 holds one frame"
}

terminate_velmira() {
  kill -TERM "$velmira_pid"
  wait_velmira
}

start_velmira --scale 1 "$issue"
xdotool key F11
wait_for_line "velmira: capture started into velmira-0001.gif in $captures (F11 again saves it)"
title_matches "^Velmira #1( — [^(]*)? \\(capturing ${captures//./\\.}/velmira-0001\\.gif\\)\$"
sleep 1
xdotool key F11
wait_for_line "velmira: capture saved as velmira-0001.gif in $captures"
title_matches '^Velmira #1( — [^(]*)?$'
is_capture velmira-0001.gif "320 200"
ls "$captures" | grep -v '^velmira-0001.gif$' && fail "a temporary file was left"
echo "ok: F11 starts a capture into velmira-0001.gif, shown in the title, and F11 saves it"

# A stale velmira-0002.gif is not overwritten; ending the run saves the capture.
echo stale >"$captures/velmira-0002.gif"
xdotool key F11
wait_for_line "velmira: capture started into velmira-0003.gif in $captures (F11 again saves it)"
sleep 0.5
terminate_velmira
[ "$velmira_status" -eq $((128 + 15)) ] || fail "SIGTERM gave status $velmira_status, not 143"
grep -qxF "velmira: capture saved as velmira-0003.gif in $captures" "$work/err" ||
  fail "SIGTERM did not save the capture"
[ "$(cat "$captures/velmira-0002.gif")" = stale ] || fail "velmira-0002.gif was overwritten"
is_capture velmira-0003.gif "320 200"
ls "$work/run" | grep -F .tmp && fail "SIGTERM left a temporary file"
echo "ok: SIGTERM saves the running capture under the next free number, status 143"

rm -f "$captures"/*
start_velmira --scale 1 --record-4x3 "$issue"
xdotool key F11
wait_for_line "velmira: capture started into velmira-0001.gif in $captures (F11 again saves it)"
sleep 0.5
xdotool key F11
wait_for_line "velmira: capture saved as velmira-0001.gif in $captures"
is_capture velmira-0001.gif "640 480"
terminate_velmira
echo "ok: --record-4x3 captures 640 x 480"

# The display lost (the X server gone) ends the reader as closing the window
# does: the capture running is saved, nothing temporary left, status 0. Last,
# as the display is gone after it.
rm -f "$captures"/*
start_velmira --scale 1 "$issue"
xdotool key F11
wait_for_line "velmira: capture started into velmira-0001.gif in $captures (F11 again saves it)"
sleep 0.5
kill "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null || true
xvfb_pid=""
wait_velmira
[ "$velmira_status" -eq 0 ] || fail "a lost display gave status $velmira_status, not 0"
wait_for_line "velmira: capture saved as velmira-0001.gif in $captures"
is_capture velmira-0001.gif "320 200"
ls "$captures" | grep -v '^velmira-0001.gif$' && fail "a lost display left a temporary file"
echo "ok: a lost display saves the running capture and ends with status 0"
echo "PASS"

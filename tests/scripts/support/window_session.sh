# What the window tests share: velmira under a virtual X display, started in
# a run folder and found by its window, with a scratch folder removed at the
# end. Sourced after `set -euo pipefail`; needs VELMIRA_BINARY_DIR.
#
#   window_session TOOL...  skips (status 0) without velmira or Xvfb, fails
#                           without a TOOL; sets velmira and work (with
#                           work/run), and the fail function; no settings
#                           file of the user's is read (XDG_CONFIG_HOME is
#                           work/config), and as velmira's stderr is no
#                           terminal, F12 and F11 save in captures
#                           (XDG_PICTURES_DIR/Velmira)
#   start_virtual_display   DISPLAY for the velmira started afterwards
#   start_velmira ARGS...   runs velmira ARGS in work/run (stdout to work/out,
#                           stderr to work/err) and sets window to its window,
#                           found by its process (the title follows the screens);
#                           each start is fresh, with no last reading kept in
#                           XDG_STATE_HOME=work/state, unless keep_reading=1
#   wait_velmira            waits for it to end; its status in velmira_status
#   title_is TITLE          waits for the window's title to be TITLE
#   press KEY...            presses each key in the window
window_session() {
  velmira="${VELMIRA_BINARY_DIR:-}/app/velmira"
  if [ ! -x "$velmira" ]; then
    echo "SKIP: velmira is not built ($velmira)"
    exit 0
  fi
  if ! command -v Xvfb >/dev/null; then
    echo "SKIP: Xvfb is not installed"
    exit 0
  fi
  local tool
  for tool in xdotool "$@"; do
    command -v "$tool" >/dev/null || {
      echo "FAIL: $tool is needed (packages xdotool, imagemagick, python3)"
      exit 1
    }
  done
  work=$(mktemp -d)
  mkdir "$work/run" "$work/config"
  export XDG_CONFIG_HOME="$work/config"
  export XDG_PICTURES_DIR="$work/pictures"
  export XDG_STATE_HOME="$work/state"
  captures="$work/pictures/Velmira"
  keep_reading=0
  xvfb_pid=""
  velmira_pid=""
  trap window_session_cleanup EXIT
  # A leak-checking build leaves out libdbus's own leak itself (app/main.cpp).
}

window_session_cleanup() {
  # A velmira that hangs would not see SIGTERM: SDL turns it into an event.
  [ -z "$velmira_pid" ] || kill -KILL "$velmira_pid" 2>/dev/null || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}

fail() {
  echo "FAIL: $*"
  if [ -s "$work/err" ]; then
    echo "--- velmira's standard error:"
    cat "$work/err"
  fi
  exit 1
}

start_virtual_display() {
  source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"
  start_xvfb "$work" || { xvfb_pid=$XVFB_PID; fail "no virtual display"; }
  xvfb_pid=$XVFB_PID
}

start_velmira() {
  [ "$keep_reading" = 1 ] || rm -rf "$XDG_STATE_HOME"
  (cd "$work/run" && exec "$velmira" "$@" >"$work/out" 2>"$work/err") &
  velmira_pid=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$velmira_pid" | head -n1) ||
    fail "no window of velmira appeared"
  xdotool windowfocus --sync "$window"
}

wait_velmira() {
  for _ in $(seq 200); do
    kill -0 "$velmira_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$velmira_pid" 2>/dev/null && fail "velmira did not end"
  velmira_status=0
  wait "$velmira_pid" || velmira_status=$?
  velmira_pid=""
}

# Waits up to 10 s for the window's title to be exactly TITLE.
title_is() {
  for _ in $(seq 100); do
    [ "$(xdotool getwindowname "$window")" = "$1" ] && return 0
    sleep 0.1
  done
  fail "the title is '$(xdotool getwindowname "$window")', not '$1'"
}

# Presses each KEY (xdotool's names) in the window, a quarter second apart.
press() {
  for key in "$@"; do
    xdotool key --window "$window" "$key"
    sleep 0.25
  done
}

#!/usr/bin/env bash
# Back where the reader left off, in a real window on a virtual X display: a
# second start opens the issue at the last menu and highlighted entry, or at
# the last article and page, with the first picture already there; not after
# the exit entry, with --fresh, or once the issue's files changed.
set -euo pipefail
source "$(dirname "$0")/support/window_session.sh"
window_session import compare
start_virtual_display
mkdir "$work/issue"
cp "${VELMIRA_BINARY_DIR:-}/issue/"*.{dat,vel} "$work/issue/"
keep_reading=1

# A stop signal ends the run as closing the window does; the reading is kept
# at each of the program's waits.
close_window() {
  kill -TERM "$velmira_pid"
  wait_velmira
  [ "$velmira_status" = $((128 + 15)) ] || fail "velmira ended with status $velmira_status"
}

# The rows below the title bar and its waving line, as the window shows them now.
shows() {
  import -window "$window" -crop 320x160+0+40 +repage "$work/$1.png"
}

same_picture() {
  [ "$(compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1)" = 0 ] ||
    fail "$3"
}

start_velmira --scale 1 "$work/issue"
title_is "Velmira #1 — MENU GŁÓWNE"
press Down Down Return Right
title_is "Velmira #1 — OD REDAKCJI, page 2/3"
shows left
close_window
[ -n "$(ls "$XDG_STATE_HOME/velmira")" ] || fail "no reading kept in $XDG_STATE_HOME/velmira"

# A Polish reader's window says the page in Polish; the magazine's words stay.
LANGUAGE=pl start_velmira --scale 1 "$work/issue"
title_is "Velmira #1 — OD REDAKCJI, strona 2/3"
shows resumed
same_picture left resumed "the second start does not show the page left"
# The keys go on from there, and the next start is at the new place.
press Right Escape Down
title_is "Velmira #1 — MENU GŁÓWNE"
shows menu
close_window
start_velmira --scale 1 "$work/issue"
title_is "Velmira #1 — MENU GŁÓWNE"
shows menu-resumed
same_picture menu menu-resumed "the third start is not at NOWOŚCI in the main menu"
close_window
echo "ok: a second start opens at the last page, a third at the last menu entry"

start_velmira --fresh --scale 1 "$work/issue"
title_is "Velmira #1 — MENU GŁÓWNE"
press Return
title_is "Velmira #1 — ARTYKUŁY"
close_window
start_velmira --scale 1 "$work/issue"
title_is "Velmira #1 — ARTYKUŁY"
echo "ok: --fresh starts at the beginning and keeps the new reading"
close_window

# A changed file: the reading is of another issue.
printf '\x05ZMIAN' >>"$work/issue/now.vel"
printf '%45s' "" >>"$work/issue/now.vel"
start_velmira --exit-at-once --scale 1 "$work/issue"
sleep 1.5
title_is "Velmira #1 — MENU GŁÓWNE"
press Return
title_is "Velmira #1 — ARTYKUŁY"
# The exit entry ends the reading: the next start is at the beginning.
press Down Down Down Return Down Down Down Down Return
wait_velmira
start_velmira --scale 1 "$work/issue"
sleep 1.5
title_is "Velmira #1 — MENU GŁÓWNE"
close_window
echo "ok: a changed issue and a reading that ended at the exit entry start afresh"

#!/usr/bin/env bash
# Back where the reader left off, in a real window on a virtual X display: a
# second start opens the issue at the last menu and highlighted entry, or at
# the last article and page, with the first picture already there; not after
# the exit entry or with --fresh. A changed issue opens at the same place (an
# article that shrank at its last page), --at at the place it names.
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

# What is kept is the place, a few lines however long the reading was.
kept=$(ls "$XDG_STATE_HOME"/velmira/reading-*.txt)
[ "$(sed -n 3p "$kept")" = "at first/1" ] || fail "kept: $(cat "$kept")"
[ "$(wc -l <"$kept")" = 3 ] || fail "the kept reading is more than its place: $(cat "$kept")"

# A changed issue opens at the same place; an article that shrank, at its
# new last page.
printf '\x05ZMIAN' >>"$work/issue/now.vel"
printf '%45s' "" >>"$work/issue/now.vel"
start_velmira --scale 1 "$work/issue"
title_is "Velmira #1 — ARTYKUŁY"
press Down Down Down Return Down Down Down Return Right Right Right
title_is "Velmira #1 — NOWOŚCI, page 4/4"
close_window
head -c $((51 * 25)) "$work/issue/now.vel" >"$work/now.vel" && mv "$work/now.vel" "$work/issue/now.vel"
start_velmira --scale 1 "$work/issue"
title_is "Velmira #1 — NOWOŚCI, page 2/2"
close_window
echo "ok: a changed issue opens at the same place, an article that shrank at its last page"

# --at opens at the place it names, whatever was kept; one the issue lacks
# is refused, naming what there is.
start_velmira --at odr:2 --scale 1 "$work/issue"
title_is "Velmira #1 — OD REDAKCJI, page 2/3"
close_window
status=0
"$velmira" --at now:3 "$work/issue" 2>"$work/err" || status=$?
[ "$status" = 64 ] || fail "--at now:3 ended with status $status"
grep -q "now:1-2" "$work/err" || fail "--at now:3 does not name the pages there are: $(cat "$work/err")"
echo "ok: --at opens at its place, and refuses one the issue lacks"

# A reading kept by an older version, every key group since the start, is
# replayed once and then kept as its place.
digest=$(sed -n 's/^issue //p' "$kept")
printf 'velmira reading 1\nissue %s\ne050\n1c\ne050\n1c\n' "$digest" >"$kept"
start_velmira --scale 1 "$work/issue"
title_is "Velmira #1 — DOWCIPY, page 1/4"
close_window
[ "$(sed -n 1p "$kept";sed -n 3p "$kept")" = "velmira place 1
at dow:1" ] || fail "the old reading was not kept as its place: $(cat "$kept")"
# A damaged file starts at the beginning, saying so.
printf 'velmira place 1\nissue %s\nat nowhere\n' "$digest" >"$kept"
start_velmira --scale 1 "$work/issue"
title_is "Velmira #1 — MENU GŁÓWNE"
close_window
grep -q "$kept: the kept reading is damaged" "$work/err" || fail "no warning: $(cat "$work/err")"
echo "ok: an old kept reading becomes its place, a damaged one starts afresh with a warning"

start_velmira --exit-at-once --scale 1 "$work/issue"
title_is "Velmira #1 — MENU GŁÓWNE"
# The exit entry ends the reading: the next start is at the beginning.
press Return Down Down Down Return Down Down Down Down Return
wait_velmira
[ ! -e "$kept" ] || fail "a reading that ended is still kept: $(cat "$kept")"
start_velmira --scale 1 "$work/issue"
sleep 1.5
title_is "Velmira #1 — MENU GŁÓWNE"
close_window
echo "ok: a reading that ended at the exit entry starts afresh"

# A kept reading larger than hours of reading make is named and not read:
# the issue opens at its beginning.
start_velmira --scale 1 "$work/issue"
title_is "Velmira #1 — MENU GŁÓWNE"
press Return
title_is "Velmira #1 — ARTYKUŁY"
close_window
reading=$(ls "$XDG_STATE_HOME"/velmira/reading-*.txt)
head -c 300000 /dev/zero | tr '\0' '\n' >>"$reading"
size=$(stat -c %s "$reading")
start_velmira --scale 1 "$work/issue"
title_is "Velmira #1 — MENU GŁÓWNE"
grep -qxF "velmira: $reading: $size bytes; a kept reading holds 256 KiB at most, so the issue \
opens at its beginning" "$work/err" || fail "a reading too large was not named"
close_window
echo "ok: a kept reading over 256 KiB is named and the issue opens at its beginning"

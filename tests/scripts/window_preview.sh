#!/usr/bin/env bash
# velmira-issue preview in a real window on a virtual X display: an article
# saved on disk changes the page the reader is on, at the same page; a build
# that fails keeps the last good picture with its problems over it (never in
# a screenshot), a good save clears them; closing the window ends the preview
# with status 0, a stop signal ends both; the preview's folder goes each time.
set -euo pipefail
source "$(dirname "$0")/support/window_session.sh"
window_session import compare
start_virtual_display
tool="${VELMIRA_BINARY_DIR:-}/tools/issue/velmira-issue"
"$tool" new "$work/src" >/dev/null
article="$work/src/articles/odr.txt"
cp "$article" "$work/odr.good"
export TMPDIR="$work/tmp"
mkdir "$TMPDIR"

# The preview in the background, its output in work/out and work/err, and
# the window of the velmira it started.
start_preview() {
  (cd "$work/run" && exec "$tool" preview "$@" >"$work/out" 2>"$work/err") &
  preview_pid=$!
  for _ in $(seq 100); do
    velmira_pid=$(pgrep -P "$preview_pid" -x velmira || true)
    [ -n "$velmira_pid" ] && break
    sleep 0.1
  done
  [ -n "$velmira_pid" ] || fail "the preview started no velmira"
  window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$velmira_pid" | head -n1) ||
    fail "no window of velmira appeared"
  xdotool windowfocus --sync "$window"
}

end_of_preview() {
  for _ in $(seq 100); do
    kill -0 "$preview_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$preview_pid" 2>/dev/null && fail "the preview did not end"
  preview_status=0
  wait "$preview_pid" || preview_status=$?
  kill -0 "$velmira_pid" 2>/dev/null && fail "velmira outlived the preview"
  velmira_pid=""
  [ -z "$(ls "$TMPDIR")" ] || fail "the preview's folder was left: $(ls "$TMPDIR")"
}

# Waits for the Nth line of the preview's output that holds TEXT.
said() {
  for _ in $(seq 100); do
    [ "$(grep -c -- "$2" "$work/$3" || true)" -ge "$1" ] && return 0
    sleep 0.1
  done
  fail "the preview did not say '$2' ($1 times) on $3: $(cat "$work/out")"
}

# The window below the title bar and its waving line, as the window shows it
# (the overlay too); and F12's shot of the display, its rows below the title.
grab() {
  import -window "$window" -crop 320x160+0+40 +repage "$work/$1.png"
}
shots=0
screenshot() {
  shots=$((shots + 1))
  xdotool key --window "$window" F12
  local shot
  shot=$(printf '%s/velmira-%04d.png' "$captures" "$shots")
  for _ in $(seq 50); do
    [ -s "$shot" ] && break
    sleep 0.1
  done
  convert "$shot" -crop 320x170+0+30 +repage "$work/$1.png"
}
same() {
  [ "$(compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1)" = 0 ]
}

start_preview "$work/src" -- --scale 1
said 1 "previewing" out
title_is "Velmira #1 — MENU GŁÓWNE"
press Down Down Return Right
title_is "Velmira #1 — OD REDAKCJI, page 2/3"
grab before

# A line of page 2 saved as editors do (a new file renamed over the old).
sed -i 's/OBSŁUGA JEST PROSTA/OBSŁUGA JEST ŁATWA/' "$article"
said 1 "rebuilt and shown" out
title_is "Velmira #1 — OD REDAKCJI, page 2/3"
grab edited
same before edited && fail "the window still shows the page as it was before the save"
# The page as a reader started afresh on the edited issue shows it.
"$tool" build "$work/src" "$work/expected-issue" >/dev/null
printf 'idle\nkey down\nidle\nkey down\nidle\nkey enter\nidle\nkey right\nidle\nshot %s\n' \
  "$work/expected-full.png" >"$work/walk.txt"
"$velmira" --script "$work/walk.txt" "$work/expected-issue"
convert "$work/expected-full.png" -crop 320x170+0+30 +repage "$work/expected.png"
screenshot edited-shot
same edited-shot expected || fail "the window does not show the edited page 2 as a fresh start does"
echo "ok: a saved article changes the page the window is on, at the same page"

# More lines than an article holds: the build fails and says why, in the
# window too; the picture under it stays the last good one.
seq 2100 | sed 's/.*/X/' >>"$article"
said 1 "not built" err
grep -q "odr.txt: the text makes .* lines" "$work/err" || fail "the problem was not said on stderr"
sleep 0.5
grab broken
same edited broken && fail "the window shows no problem over the picture"
screenshot broken-shot
same broken-shot expected || fail "the picture under the problems is not the last good one"
title_is "Velmira #1 — OD REDAKCJI, page 2/3"
# The article mended: the problems go, the picture is the same page again.
cp "$work/odr.good" "$article"
sed -i 's/OBSŁUGA JEST PROSTA/OBSŁUGA JEST ŁATWA/' "$article"
for _ in $(seq 50); do
  grab mended
  same mended edited && break
  sleep 0.1
done
same mended edited || fail "the problems stayed after a save that builds"
echo "ok: a failed build shows its problem over the last good picture, a good save clears it"

# issue.ini's words are the issue's too: a new name is in the title at once.
sed -i 's/^name = .*/name = Velmira #2/' "$work/src/issue.ini"
title_is "Velmira #2 — OD REDAKCJI, page 2/3"
echo "ok: a saved issue.ini renames the issue in the window, at the same page"

python3 "$(dirname "$0")/support/close_window.py" "$window"
end_of_preview
[ "$preview_status" = 0 ] || fail "closing the window ended the preview with $preview_status"
[ "$(ls -A "$work/src")" = "$(printf 'art\narticles\nissue.ini\nmaps')" ] ||
  fail "the preview wrote into the sources: $(ls -A "$work/src")"
echo "ok: closing the window ends the preview with status 0 and removes its folder, SRC untouched"

# Without inotify: a look every 250 ms sees the save.
start_preview --poll "$work/src" -- --scale 1
title_is "Velmira #2 — MENU GŁÓWNE"
press Return
title_is "Velmira #2 — ARTYKUŁY"
sleep 0.3  # the poll's first look is after the start
printf 'JESZCZE JEDNA LINIA.\n' >>"$article"
said 1 "rebuilt and shown" out
title_is "Velmira #2 — ARTYKUŁY"
kill -INT "$preview_pid"
end_of_preview
[ "$preview_status" = 130 ] || fail "SIGINT ended the preview with $preview_status"
echo "ok: --poll sees a save; SIGINT ends velmira and the preview and removes its folder"

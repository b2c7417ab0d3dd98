#!/usr/bin/env bash
# Without any display the window cannot open: velmira says so in one line,
# pointing to the headless ways of running, and exits with status 1.
set -euo pipefail
velmira="${VELMIRA_BINARY_DIR:-}/app/velmira"
if [ ! -x "$velmira" ]; then
  echo "SKIP: velmira is not built ($velmira)"
  exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The window is refused before the program reads anything; the files are
# well-formed (a picture and empty articles) so that velmira names no problem.
mkdir "$work/issue"
{ printf 'PIC'; head -c 64000 /dev/zero; } >"$work/issue/file001.dat"
cp "$work/issue/file001.dat" "$work/issue/file002.dat"
for name in mk2.vel fif.vel tim.vel mnt.vel lis.vel zab.vel dow.vel odr.vel now.vel; do
  : >"$work/issue/$name"
done

status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$velmira" --scale 2 "$work/issue" \
  >"$work/out" 2>"$work/err" || status=$?

fail() {
  echo "FAIL: $*"
  echo "--- stderr:"
  cat "$work/err"
  exit 1
}
[ "$status" -eq 1 ] || fail "exit status $status, expected 1"
[ ! -s "$work/out" ] || fail "standard output is not empty: $(cat "$work/out")"
[ "$(wc -l <"$work/err")" -eq 1 ] || fail "expected one line on standard error"
grep -q '^velmira: no display available (SDL: .*); run without a window with --script FILE or --headless$' \
  "$work/err" || fail "unexpected message"
echo "PASS: without a display: $(cat "$work/err")"

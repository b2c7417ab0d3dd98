#!/usr/bin/env bash
# The window's title on a virtual X display: the issue's name, then the menu
# the reader is in, or the article with its page, following every screen.
set -euo pipefail
source "$(dirname "$0")/support/window_session.sh"
window_session
issue="${VELMIRA_BINARY_DIR:-}/issue"
start_virtual_display

# Waits until the title is $1.
start_velmira --scale 1 "$issue"
# Each step: the key, then the title it leads to.
steps=(
  "-|Velmira #1 — MENU GŁÓWNE"
  "Return|Velmira #1 — ARTYKUŁY"
  "Return|Velmira #1 — MIEJSCE NA TWÓJ ARTYKUŁ, page 1/1"
  "Escape|Velmira #1 — ARTYKUŁY"
  "Down Down Down Return|Velmira #1 — MENU GŁÓWNE"
  "Down Down Return|Velmira #1 — OD REDAKCJI, page 1/3"
  "Right|Velmira #1 — OD REDAKCJI, page 2/3"
  "Right|Velmira #1 — OD REDAKCJI, page 3/3"
  "Escape|Velmira #1 — MENU GŁÓWNE"
)
for step in "${steps[@]}"; do
  IFS='|' read -r keys title <<<"$step"
  for key in $keys; do
    [ "$key" = "-" ] || xdotool key --window "$window" "$key"
    sleep 0.3
  done
  title_is "$title"
done
kill -TERM "$velmira_pid"
wait_velmira
echo "ok: the title follows the menus and the article's pages"

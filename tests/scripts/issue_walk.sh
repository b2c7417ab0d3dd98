#!/bin/bash
# Reads the whole sample issue as a reader would: every menu, every article
# paged through to its end and back, then the exit entry. The run must end by
# itself with status 0 and the issue line on the console; a runtime error
# (a missing or broken file, the heap running out) ends it otherwise.
#
# usage: issue_walk.sh [SHOT_DIR]   keeps the screenshots taken on the way
set -euo pipefail
bin=${VELMIRA_BINARY_DIR:?}
issue=$bin/issue
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
shots=${1:-$work}
mkdir -p "$shots"

step() { printf '%s\n' "$@" >>"$work/walk.txt"; }
press() { for key in "$@"; do step "key $key" idle; done; }

# Opens the selected entry's article, turns every page, comes back and
# returns to the menu.
read_article() {
  local name=$1 size pages page
  size=$(stat -c %s "$issue/$name.vel")
  pages=$(((size / 51 - 1) / 20 + 1))
  press enter
  step "shot $shots/$name-1.png"
  for ((page = 2; page <= pages; page++)); do
    press right
    step "shot $shots/$name-$page.png"
  done
  press right  # past the last page: nothing happens
  for ((page = pages; page > 1; page--)); do press left; done
  press esc
}

step idle "shot $shots/main-menu.png"
press enter  # ARTYKUŁY
step "shot $shots/first-section.png"
read_article mnt
press down enter  # RECENZJE GIER
step "shot $shots/game-reviews.png"
read_article mk2
press down
read_article fif
press down
read_article tim
press down enter  # back to the first section
press down
read_article lis
press down enter  # back to the main menu
press down enter  # HUMOR
step "shot $shots/second-section.png"
read_article zab
press down
read_article dow
press down enter
press down
read_article odr
press down
read_article now
press down
step "shot $shots/exit-selected.png"
step "key enter" "wait 1s"

status=0
"$bin/app/velmira" --script "$work/walk.txt" "$issue" >"$work/console" || status=$?
if [ "$status" -ne 0 ]; then
  echo "the walk ended with status $status:" >&2
  cat "$work/console" >&2
  exit 1
fi
printf "\r\n\r\n'Velmira #1' Luty'95" >"$work/expected"
if ! cmp -s "$work/console" "$work/expected"; then
  echo "console output is not the issue line:" >&2
  od -c "$work/console" | head -20 >&2
  exit 1
fi

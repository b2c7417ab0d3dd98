#!/usr/bin/env bash
# The manual pages keep up with the programs: every option, subcommand and
# script step a program's --help names is in its page, and each page renders without a
# warning.
set -uo pipefail
pages="$VELMIRA_BINARY_DIR/packaging/man"
source "$(dirname "$0")/support/checks.sh"

for program in app/velmira tools/pic/velmira-pic tools/article/velmira-article \
  tools/check/velmira-check tools/font/velmira-font tools/issue/velmira-issue; do
  name=$(basename "$program")
  page="$pages/$name.1"
  [ -s "$page" ] || { fail "no manual page $page"; continue; }
  help=$("$VELMIRA_BINARY_DIR/$program" --help) || fail "$name --help: status $?"
  # The page's words as they render: roff's \- is a plain hyphen.
  text=$(sed 's/\\-/-/g' "$page")
  mapfile -t names < <({
    grep -oE -- '--[a-z][a-z0-9-]*' <<<"$help"
    sed -n 's/^  \([a-z][a-z-]*\) .*/\1/p' <<<"$help"
  } | sort -u)
  # Each in bold on a macro line of its own: .B --fullscreen, .BI wait " TIME".
  for option in "${names[@]}"; do
    grep -qE -- "^\.B[IR]? ([^ ]+ )*\"?$option(\"| |\$)" <<<"$text" ||
      fail "$name.1 does not describe $option"
  done
  if command -v man >/dev/null; then
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$name.1 renders with warnings: $warnings"
  fi
done

finish "manual pages"

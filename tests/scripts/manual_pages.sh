#!/usr/bin/env bash
# The manual pages keep up with the programs: every option, subcommand and
# script step a program's --help names is in its page, and each page renders without a
# warning. The translated pages keep up with the English ones: wholly
# translated, and naming every option, subcommand and step the English page does.
set -uo pipefail
pages="$VELMIRA_BINARY_DIR/packaging/man"
man_sources="${VELMIRA_SOURCE_DIR:?}/packaging/man"
source "$(dirname "$0")/support/checks.sh"
make_work

# The page as a reader sees it, with plain hyphens, or nothing where man is missing.
rendered() {
  command -v man >/dev/null || return 0
  LC_ALL=C.UTF-8 MANWIDTH=200 man -E UTF-8 -l "$1" 2>/dev/null | sed 's/\xe2\x80\x90/-/g; s/\xe2\x88\x92/-/g'
}

render_warnings() {
  command -v man >/dev/null || return 0
  LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$1" 2>&1 >/dev/null
}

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
  warnings=$(render_warnings "$page")
  [ -z "$warnings" ] || fail "$name.1 renders with warnings: $warnings"
done

# po4a makes a page only when its po file translates all of it here.
(cd "$man_sources" && po4a --no-update --keep 100 --destdir "$work" po4a.cfg) >"$work/po4a.log" 2>&1 ||
  fail "po4a: $(cat "$work/po4a.log")"
grep -q Discard "$work/po4a.log" && fail "manual pages not wholly translated: $(cat "$work/po4a.log")"
for po in "$man_sources"/po/*.po; do
  statistics=$(msgfmt --check --statistics -o /dev/null "$po" 2>&1) || fail "$po: $statistics"
  case "$statistics" in
    *fuzzy* | *untranslated*) fail "$(basename "$po") of the manual pages is not complete: $statistics" ;;
  esac
done
for page in "$pages"/*/*.1; do
  language=$(basename "$(dirname "$page")")
  name=$(basename "$page")
  [ -s "$work/$language/$name.in" ] || fail "$language/$name: po4a did not make it"
  warnings=$(render_warnings "$page")
  [ -z "$warnings" ] || fail "$language/$name renders with warnings: $warnings"
  english=$(rendered "$pages/$name")
  translated=$(rendered "$page")
  [ -n "$translated" ] || [ -z "$english" ] || fail "$language/$name renders empty"
  mapfile -t names < <(grep -oE -- '--[a-z][a-z0-9-]*[a-z0-9]' <<<"$english" | sort -u)
  for option in "${names[@]}"; do
    grep -qF -- "$option" <<<"$translated" || fail "$language/$name does not name $option"
  done
done
[ -n "$(ls "$pages"/pl/velmira.1 2>/dev/null)" ] || fail "no Polish manual page of velmira"

finish "manual pages"

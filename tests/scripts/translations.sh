#!/usr/bin/env bash
# The catalogues keep up with the sources: every text the sources mark is in
# po/velmira.pot, and each po/LANG.po translates all of them, with nothing
# fuzzy, every placeholder kept (msgfmt --check) and the options' and
# settings' names as they are; and the programs speak the language the
# environment asks for, English where it asks for none.
set -uo pipefail
src=${VELMIRA_SOURCE_DIR:?}
source "$(dirname "$0")/support/checks.sh"
make_work

"$src/scripts/update_po.sh" --pot "$work/velmira.pot" 2>"$work/xgettext.log" ||
  fail "gathering the marked texts: $(cat "$work/xgettext.log")"
msgcmp --use-untranslated "$src/po/velmira.pot" "$work/velmira.pot" 2>"$work/pot.log" ||
  fail "po/velmira.pot is behind the sources (run scripts/update_po.sh): $(head -5 "$work/pot.log")"
while read -r language; do
  po="$src/po/$language.po"
  statistics=$(msgfmt --check --statistics -o /dev/null "$po" 2>&1) ||
    fail "$language.po: $statistics"
  case "$statistics" in
    *fuzzy* | *untranslated*) fail "$language.po is not complete: $statistics" ;;
  esac
  msgcmp "$po" "$work/velmira.pot" 2>"$work/$language.log" ||
    fail "$language.po lacks texts of the sources: $(head -5 "$work/$language.log")"
  # What a user types stays as it is: options and the settings' own names.
  kept=$(msgattrib --no-wrap --no-obsolete "$po" | python3 -c '
import ast, re, sys
names = re.compile(r"(?<![\w-])(--[a-z][a-z0-9-]*[a-z0-9]|square-pixels|record-4x3|capture-folder)(?![\w-])")
text = lambda lines: "".join(ast.literal_eval(line) for line in lines.splitlines())
for source, translation in re.findall(r"^msgid ((?:\".*\"\n)+)msgstr ((?:\".*\"\n)+)", sys.stdin.read(), re.M):
    source, translation = text(source), text(translation)
    for name in sorted(set(names.findall(source))):
        if translation and translation.count(name) < source.count(name):
            print(name, "in:", source[:60].replace("\n", " "))')
  [ -z "$kept" ] || fail "$language.po changes names a user types: $kept"
done <"$src/po/LINGUAS"

# The language as the C library chooses it: LANGUAGE over a UTF-8 locale,
# a locale by name (installed or not), and English for C or nothing.
check="$VELMIRA_BINARY_DIR/tools/check/velmira-check"
polish="Więcej mówi --help."
english="Run with --help for more information."
while read -r expected environment; do
  # shellcheck disable=SC2086
  said=$(env -u LANGUAGE -u LC_ALL -u LC_MESSAGES -u LANG $environment "$check" --no-such-option 2>&1)
  grep -qF -- "${!expected}" <<<"$said" || fail "$environment: not in ${expected}: $said"
done <<'CASES'
polish LANGUAGE=pl LANG=C.UTF-8
polish LANG=pl_PL.UTF-8
polish LC_MESSAGES=pl_PL.UTF-8 LANG=C
polish LC_ALL=pl_PL
english LANG=C
english LANG=en_US.UTF-8
english LC_ALL=C LANGUAGE=pl
english
CASES
finish translations

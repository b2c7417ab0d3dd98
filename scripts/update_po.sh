#!/usr/bin/env bash
# Gathers the marked host texts of the host-side sources (C++ and the web page's
# JavaScript: Tr("...") and TrPlural("...", "...", n)) into po/velmira.pot
# and brings each po/LANG.po up to it; new or changed texts come out
# untranslated or fuzzy there until a translator has seen them. The manual
# pages' translations (packaging/man/po/LANG.po) are brought up to the English
# pages the same way, by po4a.
#   scripts/update_po.sh            update po/velmira.pot and every po/LANG.po
#   scripts/update_po.sh --pot OUT  write the template to OUT only
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
pot=po/velmira.pot
[ "${1:-}" = "--pot" ] && pot=${2:?--pot needs a file}
git ls-files -- app frontends host formats tools | grep -E '\.(cpp|h|js)$' | sort >"$pot.files"
trap 'rm -f "$pot.files"' EXIT
xgettext --from-code=UTF-8 --keyword=Tr --keyword=TrPlural:1,2 --add-comments=TRANSLATORS: --force-po \
  --package-name=velmira --msgid-bugs-address=velmira@example.org --sort-by-file \
  --files-from="$pot.files" -o "$pot"
# The date changes with every run; a template whose texts did not change
# should not.
sed -i '/^"POT-Creation-Date:/d' "$pot"
[ "$pot" = po/velmira.pot ] || exit 0
while read -r language; do
  msgmerge --quiet --update --backup=none --no-fuzzy-matching "po/$language.po" "$pot"
done <po/LINGUAS
(cd packaging/man && po4a --force --no-translations po4a.cfg >/dev/null)

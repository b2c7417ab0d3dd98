#!/usr/bin/env bash
# The issue check's and issue.ini's words in the reader's language, as
# velmira-check and velmira give them: Polish with each plural form where a
# count decides it, English otherwise, the same exit status and the same
# FILE:LINE: prefixes in both.
set -uo pipefail
bin=${VELMIRA_BINARY_DIR:?}
source "$(dirname "$0")/support/checks.sh"
make_work

# The sample with a missing article, bytes past the last record of three
# (1, 3 and 12: one for each Polish form), a short picture and an issue.ini
# with a key it does not know.
issue="$work/issue"
cp -r "$bin/issue" "$issue"
rm -f "$issue/dow.vel" "$issue"/*.ini
printf ' ' >>"$issue/tim.vel"
printf '   ' >>"$issue/mk2.vel"
printf '            ' >>"$issue/fif.vel"
truncate -s 1000 "$issue/file002.dat"
printf '[titles]\nsize = 3\n' >"$issue/issue.ini"

# shellcheck disable=SC2034  # read through the name of the case below
english=(
  "$issue/dow.vel: missing"
  "$issue/tim.vel: 1 byte after the last whole record"
  "$issue/mk2.vel: 3 bytes after the last whole record"
  "$issue/fif.vel: 12 bytes after the last whole record"
  "$issue/file002.dat: 1000 bytes; a picture file is 64003 bytes"
  "$issue/issue.ini:2: warning: unknown key 'size' in [titles] (known: mk2 fif"
)
# shellcheck disable=SC2034,SC1111  # and Polish quotes as Polish has them
polish=(
  "$issue/dow.vel: brak pliku"
  "$issue/tim.vel: 1 bajt za ostatnim pełnym rekordem"
  "$issue/mk2.vel: 3 bajty za ostatnim pełnym rekordem"
  "$issue/fif.vel: 12 bajtów za ostatnim pełnym rekordem"
  "$issue/file002.dat: 1000 bajtów; plik obrazu ma 64003 bajty"
  "$issue/issue.ini:2: ostrzeżenie: nieznany klucz „size” w [titles] (znane: mk2 fif"
)
statuses=()
while read -r expected environment; do
  # shellcheck disable=SC2086
  said=$(env -u LANGUAGE -u LC_ALL -u LC_MESSAGES -u LANG $environment \
    "$bin/tools/check/velmira-check" "$issue" 2>&1)
  statuses+=("$?")
  declare -n lines="$expected"
  for line in "${lines[@]}"; do
    grep -qF -- "$line" <<<"$said" || fail "$environment: \"$line\" not in: $said"
  done
done <<'CASES'
polish LANGUAGE=pl LANG=C.UTF-8
english LANG=C
CASES
if [ "${statuses[0]}" != "${statuses[1]}" ] || [ "${statuses[0]}" = 0 ]; then
  fail "exit statuses: ${statuses[*]}"
fi

# velmira itself says why a folder is no issue in the reader's language.
said=$(env -u LC_ALL -u LC_MESSAGES LANGUAGE=pl LANG=C.UTF-8 "$bin/app/velmira" "$work" 2>&1)
# shellcheck disable=SC1111
grep -qF "„$work” nie jest katalogiem numeru" <<<"$said" || fail "velmira in Polish: $said"
finish issue_check_languages

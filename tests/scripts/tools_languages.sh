#!/usr/bin/env bash
# The authoring tools in English and in Polish: the same error or warning in
# each language, Polish plural forms for counts, and what scripts read (exit
# statuses, file-name prefixes, "DIR: ok") the same in both.
set -uo pipefail
tools="$VELMIRA_BINARY_DIR/tools"
pic="$tools/pic/velmira-pic"
article="$tools/article/velmira-article"
check="$tools/check/velmira-check"
issue="$tools/issue/velmira-issue"
source "$(dirname "$0")/support/checks.sh"
make_work
cd "$work"

english() { env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=C "$@"; }
polish() { env -u LC_ALL -u LC_MESSAGES LANGUAGE=pl LANG=C.UTF-8 "$@"; }

# Polish must really be in effect, or a missing catalogue would pass as English.
said=$(polish "$article" --help)
grep -qF "Zamienia tekst UTF-8 na pliki artykułów" <<<"$said" || {
  fail "no Polish from velmira-article --help (is the catalogue built?): $(head -2 <<<"$said")"
  finish "tools in two languages"
}

# both STATUS ENGLISH POLISH COMMAND...: the command in each language ends
# with STATUS and says its text (stdout and stderr).
both() {
  local status=$1 in_english=$2 in_polish=$3
  shift 3
  local language output got
  for language in english polish; do
    output=$("$language" "$@" 2>&1)
    got=$?
    [ "$got" -eq "$status" ] || fail "$language: $* gave status $got, not $status: $output"
    local want=in_$language
    grep -qF -- "${!want}" <<<"$output" || fail "$language: $* did not say '${!want}': $output"
  done
}

# velmira-article: a character with no stand-in refused (--strict) or stored as ?.
printf 'Z \xe2\x98\x83\n' >snow.txt
both 1 "snow.txt: line 1, column 3: '☃' (U+2603) is not in the font" \
  "snow.txt: wiersz 1, kolumna 3: „☃” (U+2603) nie występuje w czcionce" \
  "$article" to-vel --strict snow.txt snow.vel
both 0 "snow.txt: warning: line 1, column 3: '☃' (U+2603) is not in the font; stored as ?" \
  "snow.txt: ostrzeżenie: wiersz 1, kolumna 3: „☃” (U+2603) nie występuje w czcionce; zapisano jako ?" \
  "$article" to-vel snow.txt snow.vel
# The note of stand-ins counts characters: 1 znak, 3 znaki, 5 znaków, 22 znaki, 12 znaków.
while read -r count english_words polish_words; do
  printf "%${count}s\n" "" | sed 's/ /\xe2\x80\xa6/g' >dots.txt
  both 0 "$count $english_words the font lacks" "$count $polish_words spoza czcionki" \
    "$article" to-vel dots.txt dots.vel
done <<'COUNTS'
1 character znak
3 characters znaki
5 characters znaków
22 characters znaki
12 characters znaków
COUNTS

# velmira-pic: a page of the wrong size refused; indices past a short palette
# warned of, with their count's form (1 piksel ma, 3 piksele mają, 5 pikseli ma).
echo iVBORw0KGgoAAAANSUhEUgAAAAIAAAABCAIAAAB7QOjdAAAAC0lEQVR4nGNgAAMAAAcAAbKGrPQAAAAASUVORK5CYII= |
  base64 -d >tiny.png
both 1 "tiny.png: picture is 2 x 1; a page is 320 x 200" "tiny.png: obrazek ma 2 x 1; strona ma 320 x 200" \
  "$pic" to-pic tiny.png x.dat
[ -e x.dat ] && fail "a refused conversion left x.dat"
python3 - <<'PY'
import struct, zlib
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
for past in (1, 3, 5):
    rows = b"\0" + bytes([0] * (320 - past) + [5] * past) + b"".join(b"\0" + bytes(320) for _ in range(199))
    with open(f"past-{past}.png", "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 320, 200, 8, 3, 0, 0, 0))
                + chunk(b"PLTE", bytes([0, 0, 0, 255, 255, 255])) + chunk(b"IDAT", zlib.compress(rows))
                + chunk(b"IEND", b""))
PY
both 0 "past-1.png: warning: 1 pixel's index is past the 2 entries of the palette; read as black" \
  "past-1.png: ostrzeżenie: 1 piksel ma indeks poza 2 pozycjami palety; odczytany jako czarny" \
  "$pic" to-pic past-1.png past.dat
both 0 "past-3.png: warning: 3 pixels' indices are past the 2 entries" \
  "past-3.png: ostrzeżenie: 3 piksele mają indeksy poza 2 pozycjami palety; odczytane jako czarne" \
  "$pic" to-pic past-3.png past.dat
both 0 "past-5.png: warning: 5 pixels' indices are past the 2 entries" \
  "past-5.png: ostrzeżenie: 5 pikseli ma indeksy poza 2 pozycjami palety; odczytane jako czarne" \
  "$pic" to-pic past-5.png past.dat
# The rectangles a warning names, by their roles in the language too.
if command -v convert >/dev/null 2>&1; then
  "$pic" map maps >/dev/null || fail "velmira-pic map maps: status $?"
  convert maps/file002-template.png -fill 'rgb(255,0,0)' -draw 'line 120,120 150,120' PNG24:drawn.png
  both 0 "drawn.png: warning: a drawing runs out of rectangle 20 (game-review entry 1, plain) into \
rectangle 21 (game-review entry 1, highlighted) across 6 pixels outside them" \
    "drawn.png: ostrzeżenie: rysunek wychodzi poza prostokąt 20 (pozycja 1 menu recenzji gier, \
zwykła) i wchodzi w prostokąt 21 (pozycja 1 menu recenzji gier, wyróżniona) przez 6 pikseli poza nimi" \
    "$pic" to-pic drawn.png file002.dat
fi

# velmira-issue: a missing source folder; then the sample's sources with a
# misspelt article, built with its warning, and the summary's counts.
both 1 "velmira-issue: nosuch not built: 1 error (nosuch 1); nosuch/issue is left as it was" \
  "velmira-issue: nie zbudowano nosuch: 1 błąd (nosuch 1); nosuch/issue zostaje bez zmian" \
  "$issue" build nosuch
both 1 "nosuch: no such folder" "nosuch: nie ma takiego katalogu" "$issue" build nosuch
english "$issue" new src >/dev/null || fail "velmira-issue new src: status $?"
cp src/articles/mk2.txt src/articles/mk3.txt
both 0 "src/articles/mk3.txt: warning: is none of the nine articles" \
  "src/articles/mk3.txt: ostrzeżenie: nie jest żadnym z dziewięciu artykułów" \
  "$issue" build src
# A build again in the same language keeps every file; a warning kept from an
# earlier build comes back in the language of this one.
printf 'Trzy kropki\xe2\x80\xa6\n' >>src/articles/mk2.txt
for language in english polish english; do
  "$language" "$issue" build src >/dev/null 2>&1 || fail "$language: velmira-issue build src: status $?"
  output=$("$language" "$issue" build src 2>&1)
  if [ "$language" = english ]; then
    want="src/issue: ok, 11 files made (0 converted, 11 unchanged), issue.ini copied, index.json; 2 warnings"
    note="src/articles/mk2.txt: warning: 1 character the font lacks given as what it has: … as ..."
  else
    want="src/issue: ok, zrobiono 11 plików (zamienione: 0, bez zmian: 11), skopiowano issue.ini, index.json; 2 ostrzeżenia"
    note="src/articles/mk2.txt: ostrzeżenie: 1 znak spoza czcionki zastąpiony tym, co w niej jest: … jako ..."
  fi
  grep -qF -- "$want" <<<"$output" || fail "$language: the second build did not say '$want': $output"
  grep -qF -- "$note" <<<"$output" || fail "$language: the kept warning is not '$note': $output"
done

# velmira-check: its help in each language; what scripts read stays the same:
# "DIR: ok" and status 0 for the built issue, status 1 and lines naming the
# file for a broken one.
both 0 "Checks that ISSUE_DIR holds a complete, well-formed issue" \
  "Sprawdza, czy ISSUE_DIR zawiera kompletny, poprawny numer" "$check" --help
both 0 "src/issue: ok" "src/issue: ok" "$check" src/issue
cp -r src/issue broken
head -c 100 src/issue/mk2.vel >broken/mk2.vel
both 1 "broken/mk2.vel: " "broken/mk2.vel: " "$check" broken
[ "$(english "$check" broken | wc -l)" -eq "$(polish "$check" broken | wc -l)" ] ||
  fail "velmira-check names a different number of problems in Polish"

finish "tools in two languages"

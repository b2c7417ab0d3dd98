#!/usr/bin/env bash
# velmira-issue shelf: three issues (the sample, an edited source folder, a
# damaged one listed with its problems) as one site whose every link and
# anchor resolves; the search's parts map a form to its stem and lead to
# the page; the sitemap lists every page; two runs give the same bytes; a
# rebuild after one issue changed makes only that edition again and leaves
# the other files as they were; --prebuilt joins editions made elsewhere;
# without a base address the absolute parts are left out with one warning.
set -uo pipefail
bin=$VELMIRA_BINARY_DIR
tool="$bin/tools/issue/velmira-issue"
source "$(dirname "$0")/support/checks.sh"
source "$(dirname "$0")/support/shelf_fixture.sh"
make_work
cd "$work"
source "$(dirname "$0")/support/issue_tool_run.sh"

# A web page's folder stands in for the web build: the shelf copies it whole.
mkdir page
printf '<!DOCTYPE html><title>page</title>\n' >page/index.html
printf 'wasm' >page/velmira.wasm

make_shelf shelf https://example.org/p%C3%B3%C5%82ka/
run shelf shelf site -j 2 --page page
expect "a shelf of three" 0
[ "$out" = "site: a shelf of 3 issues (1 with problems; 3 built, 0 kept), ${out#*built, 0 kept), }" ] ||
  fail "shelf's summary: $out"
[ -z "$err" ] || fail "a shelf with a base address warned: $err"
# Hidden: only the shelf's record for the next run, at the top.
hidden=$(find site -name '.*' ! -path site/.velmira-issue-shelf)
[ -z "$hidden" ] || fail "the shelf keeps hidden files: $hidden"

# Newest first: the damaged #3, #2, then the undated sample; #3 with its problems.
order=$(grep -o 'class="issue" id="[a-z0-9-]*"' site/index.html | sed 's/.*id="//; s/"//' | tr '\n' ' ')
[ "$order" = "zepsuty drugi sample " ] || fail "the issues' order: $order"
grep -q 'zepsuty/file001.dat: 100 bytes' site/index.html || fail "the damaged issue's problems are not listed"
[ ! -e site/issues/zepsuty ] || fail "the damaged issue has a folder of pages"
grep -q 'Velmira #2 &lt;&amp;&gt;' site/index.html || fail "an issue's name is not escaped in HTML"
grep -q '<title>Velmira #2 &lt;&amp;&gt;</title>' site/feed.xml || fail "an issue's name is not escaped in the feed"
grep -q '"name": "Półka \\"Velmiry\\""' site/shelf.json || fail "the shelf's name is not escaped in JSON"

# Every href and src of the shelf's pages and the editions' names a file of
# the site, and each #anchor an id there; the reader's ?issue= a folder
# with the issue's files.
for page in site/*.html site/issues/*/*.html; do
  dir=$(dirname "$page")
  for link in $(grep -o -E '(href|src)="[^"]*"' "$page" | sed -E 's/^[a-z]+="(.*)"$/\1/'); do
    case "$link" in
      https://example.org/* | data:*) continue ;;
      *://* | /*) fail "$page links out of the site: $link"; continue ;;
    esac
    file=${link%%[#?]*}
    rest=${link#"$file"}
    [ -n "$file" ] || file=$(basename "$page")
    [ "${file%/}" = "$file" ] || file="${file}index.html"
    [ -f "$dir/$file" ] || { fail "$page links to $link, which is not there"; continue; }
    case "$rest" in
      \#*) grep -q "id=\"${rest#\#}\"" "$dir/$file" || fail "$page links to $link: no such anchor" ;;
      \?issue=*)
        issue=$(printf '%b' "$(echo "${rest#\?issue=}" | sed 's/&amp;.*//; s/%/\\x/g')")
        [ -s "$dir/$(dirname "$file")/$issue/file001.dat" ] && [ -s "$dir/$(dirname "$file")/$issue/poster.png" ] ||
          fail "$page: the reader's issue $issue has no files" ;;
    esac
  done
done

# Each edition's structure names its format, language and date.
python3 -c "import json,sys; e=json.load(open('site/issues/drugi/edition.json'))
assert (e['format'], e['language'], e['date']) == (1, 'pl', '1995-03-15'), e" ||
  fail "edition.json does not name its format, language and date"

# The sitemap lists every page: the shelf's own (its index as the shelf's
# address) and every edition's, and nothing else.
listed=0
for page in site/*.html site/issues/*/*.html; do
  path=${page#site/}
  [ "$path" = index.html ] && path=
  grep -q "<loc>https://example.org/p%C3%B3%C5%82ka/$path</loc>" site/sitemap.xml ||
    fail "the sitemap leaves out ${page#site/}"
  listed=$((listed + 1))
done
[ "$(grep -c '<loc>' site/sitemap.xml)" = "$listed" ] || fail "the sitemap lists pages that are not there"
grep -q '<lastmod>1995-03-15</lastmod>' site/sitemap.xml || fail "the sitemap's dates are not the issues'"
grep -q '<updated>1995-03-15T00:00:00Z</updated>' site/feed.xml || fail "the feed's date is not the issue's"
grep -q '<link rel="canonical" href="https://example.org/p%C3%B3%C5%82ka/">' site/index.html ||
  fail "the index has no canonical link"
grep -q 'og:image" content="https://example.org/p%C3%B3%C5%82ka/issues/drugi/pictures/main.png"' \
  site/index.html || fail "the index's Open Graph picture is not the newest issue's main menu"
# Every page of every edition has its canonical address on the shelf and its card.
for page in site/issues/*/*.html; do
  path=${page#site/}
  [ "${path##*/}" = index.html ] && path=${path%index.html}
  grep -q "<link rel=\"canonical\" href=\"https://example.org/p%C3%B3%C5%82ka/$path\">" "$page" ||
    fail "$page has no canonical link to its place on the shelf"
  grep -q '<meta property="og:image" content="https://example.org/p%C3%B3%C5%82ka/issues/[a-z]*/pictures/' "$page" &&
    grep -q '<meta name="twitter:card"' "$page" && grep -q '<meta name="description" content="[^"]' "$page" ||
    fail "$page has no card or description"
done

# With a base address and a reader, each article page of an edition links to the reader at it.
for p in 1 2 3; do
  grep -q "href=\"https://example.org/p%C3%B3%C5%82ka/reader/?issue=..%2Fissues%2Fdrugi%2Fissue%2F&amp;at=odr:$p\"" \
    site/issues/drugi/odr.html || fail "odr's page $p does not link to the reader at it"
done

# The search: KSIĄŻKACH is a form of the stem książka, and both, folded,
# lead to issue #2's odr page 1 with its line.
python3 - site <<'PY' || fail "the search's parts do not lead to the page"
import json, sys
site = sys.argv[1]
part = lambda key: json.load(open(f"{site}/search/w/{key}.json"))
issues = json.load(open(f"{site}/search/i/0.json"))
assert part("ksi")["f"]["ksiazkach"] == ["ksiazka"], part("ksi")["f"].get("ksiazkach")
for stem in ("ksiazka", "zrodlo"):
    hits = part(stem[:3])["s"][stem]["h"]
    assert [issues[h[0]]["p"] + h[1] + ".html#p" + str(h[2]) for h in hits] == ["issues/drugi/odr.html#p1"], hits
    assert hits[0][3] == "O KSIĄŻKACH, KTÓRE CZYTAMY: ŹRÓDŁO WIEDZY.", hits[0][3]
PY

# Two runs, the same bytes; a rerun keeps every file.
run shelf shelf again -j 1 --page page
expect "the second run" 0
diff -r site again >/dev/null || fail "two runs differ: $(diff -r site again | head -5)"
inode() { stat -c %i "$1"; }
kept_part=$(inode site/search/w/fif.json)
kept_edition=$(inode site/issues/sample/odr.html)
run shelf shelf site --page page
expect "a rerun" 0
case "$out" in *"0 built, 3 kept"*"0 files written"*) ;; *) fail "a rerun made something: $out" ;; esac
# One word of #2 changed: only its edition is made again and only the parts
# of the words that came and went are written.
sed -i '3s/ŹRÓDŁO WIEDZY/KOPALNIA WIEDZY/' shelf/drugi/articles/odr.txt
run shelf shelf site --page page
expect "a rebuild after one issue changed" 0
case "$out" in *"1 built, 2 kept"*) ;; *) fail "the rebuild's summary: $out" ;; esac
[ "$(inode site/issues/sample/odr.html)" = "$kept_edition" ] || fail "the rebuild touched another issue"
[ "$(inode site/search/w/fif.json)" = "$kept_part" ] || fail "the rebuild touched a part whose words stayed"
python3 -c "import json,sys; s=json.load(open('site/search/w/kop.json'))['s']; assert 'kopalnia' in s" ||
  fail "the rebuild's index has no new word"
[ ! -e site/search/w/zro.json ] || ! grep -q zrodlo site/search/w/zro.json ||
  fail "the rebuild's index keeps a word that went"
[ -z "$(find . -maxdepth 1 -name '.site.new-*')" ] || fail "a rebuild left the earlier shelf beside it"
# The rebuild is what a whole build of the changed shelf makes, byte for byte.
run shelf shelf whole --page page
expect "a whole build of the changed shelf" 0
diff -r site whole >/dev/null || fail "a rebuild differs from a whole build: $(diff -r site whole | head -5)"

# Editions made elsewhere, joined.
mkdir pre
cp -r shelf/sample pre/sample
"$tool" edition pre/sample pre/sample/edition >/dev/null 2>&1 || fail "the edition to join failed"
mkdir pre/bare && cp "$bin/issue/"* pre/bare/ 2>/dev/null
run shelf pre joined --prebuilt --page page
expect "--prebuilt" 0
cmp -s joined/issues/sample/odr.html pre/sample/edition/odr.html || fail "--prebuilt did not take the edition"
grep -q 'bare/edition: no edition' joined/index.html || fail "--prebuilt without an edition is not listed"

# No base address: one warning, and nothing that needs one.
sed -i '/^base =/d' shelf/shelf.ini
run shelf shelf plain --page page
expect "a shelf without a base address" 0
[ "$(echo "$err" | grep -c .)" = 1 ] && [[ "$err" == *"base ="* ]] || fail "the warning: $err"
[ ! -e plain/sitemap.xml ] && [ ! -e plain/feed.xml ] || fail "a shelf without a base has a sitemap or feed"
! grep -q 'canonical\|og:' plain/*.html plain/issues/*/*.html || fail "a relative canonical or Open Graph"
grep -q '^Sitemap' plain/robots.txt && fail "robots.txt names a sitemap it has not"

# Refused: a folder that is no shelf, a bad shelf.ini (a bad base is a warning:
# issue_shelf_inputs), a folder with no issues.
mkdir other && echo x >other/file
run shelf shelf other --page page
expect "OUT holds other files" 1
[ "$(cat other/file)" = x ] || fail "a refused OUT was changed"
for bad in 'language = de' 'colour = red' 'no equals sign' $'name = \xff'; do
  echo "$bad" >shelf/shelf.ini
  run shelf shelf refused --page page
  expect "shelf.ini: $bad" 1
  [[ "$err" == *"shelf.ini:1: "* ]] || fail "shelf.ini '$bad': the error names no line: $err"
done
mkdir empty
run shelf empty refused --page page
expect "a shelf with no issues" 1

# A stop while editions run ends the shelf as the signal does, its editions
# first, and leaves no new folder.
printf '' >shelf/shelf.ini
"$tool" shelf shelf stopped -j 2 --page page >/dev/null 2>&1 &
shelf_pid=$!
for _ in $(seq 1000); do
  pgrep -f "edition .*stopped\.new-" >/dev/null && break
  sleep 0.01
done
pgrep -f "edition .*stopped\.new-" >/dev/null || fail "no edition was seen running to stop"
kill -TERM "$shelf_pid"
wait "$shelf_pid"
status=$?
[ "$status" -eq 143 ] || fail "a stopped shelf: status $status, want 143"
[ -z "$(find . -maxdepth 1 -name '.stopped.new-*')" ] || fail "a stopped shelf left its new folder"
[ ! -e stopped ] || fail "a stopped shelf made its output"

finish issue_shelf

#!/usr/bin/env bash
# velmira-issue shelf on what an archive may hand it: issue folders named
# with blanks, quotes, <, &, %, bytes that are no UTF-8, a control
# character, a leading dash or dot; names and titles full of HTML, XML and
# JSON specials; an earlier shelf.json edited by hand; a base address of
# another scheme (refused with one warning); and a template set of its own
# for the shelf and its editions, refused by file when it is not one.
set -uo pipefail
bin=$VELMIRA_BINARY_DIR
tool="$bin/tools/issue/velmira-issue"
source "$(dirname "$0")/support/checks.sh"
make_work
cd "$work"
source "$(dirname "$0")/support/issue_tool_run.sh"

mkdir page
printf '<!DOCTYPE html><title>page</title>\n' >page/index.html
printf 'wasm' >page/velmira.wasm

# Each folder holds the sample's built files; one is dated and named with
# every special.
mkdir shelf
names=(-lead 'a b "q" <x> & 50%' $'bad\xff\xfe' $'ctl\x01x' .hidden)
for name in "${names[@]}"; do
  mkdir "shelf/$name"
  cp "$bin/issue/"*.dat "$bin/issue/"*.vel "shelf/$name/"
done
printf 'name = N <b>"x" &amp; '"'"'q'"'"' ]]> {{x}} \\u0000\ndate = 1995-01-02\n' >"shelf/a b \"q\" <x> & 50%/issue.ini"
printf 'name = S <i>&\ndescription = "D" </script> & ]]>\nbase = https://example.org/s/\n' >shelf/shelf.ini

# A damaged issue whose folder's name, in its problems, holds HTML's specials.
mkdir 'shelf/<b>zepsuty & "x"'
cp "$bin/issue/"*.vel 'shelf/<b>zepsuty & "x"/'
head -c 100 "$bin/issue/file001.dat" >'shelf/<b>zepsuty & "x"/file001.dat'
# A source folder whose title and line hold HTML's, XML's and JSON's specials.
"$tool" new shelf/tekst >/dev/null || fail "velmira-issue new failed"
sed -i -e 's/^odr = .*/odr = <B>"OD" \& RED<\/B>/' -e 's/^text = lines/text = lines\ndate = 1995-02-03/' \
  shelf/tekst/issue.ini
sed -i '1s/.*/ZNAKI <\/SCRIPT> "A" \& \\U0041 ]]> <B>/' shelf/tekst/articles/odr.txt

run shelf shelf site -j 2 --page page
expect "a shelf of hostile names" 0
case "$out" in *"a shelf of 6 issues (1 with problems; 6 built"*) ;; *) fail "hostile names: $out $err" ;; esac
[ -z "$err" ] || fail "hostile names warned: $err"
[ ! -e site/issues/hidden ] && ! grep -q hidden site/shelf.json || fail "a hidden folder is on the shelf"
[ "$(ls site/issues | tr '\n' ' ')" = "a-b-q-x-50 bad ctl-x lead tekst " ] || fail "the issues' paths: $(ls site/issues)"
# The XML parses, the JSON too, and holds the names as they were (the bytes
# that are no UTF-8 as U+FFFD); the HTML holds them escaped.
python3 - site <<'PY' || fail "the shelf's XML or JSON"
import json, sys, xml.dom.minidom
site = sys.argv[1]
feed = xml.dom.minidom.parse(f"{site}/feed.xml")
names = [t.firstChild.data for t in feed.getElementsByTagName("title")]
assert names[0] == 'S <i>&' and 'N <b>"x" &amp; \'q\' ]]> {{x}} \\u0000' in names, names
summaries = [t.firstChild.data for t in feed.getElementsByTagName("summary")]
assert any('<B>"OD" & RED</B>' in s for s in summaries), summaries
# The line as it was written, in the part of its first word.
hits = json.load(open(f"{site}/search/w/zna.json"))["s"]["znaki"]["h"]
assert hits[0][3] == 'ZNAKI </SCRIPT> "A" & \\U0041 ]]> <B>', hits
xml.dom.minidom.parse(f"{site}/sitemap.xml")
shelf = json.load(open(f"{site}/shelf.json"))
assert shelf["description"] == '"D" </script> & ]]>', shelf["description"]
folders = sorted(i["folder"] for i in shelf["issues"])
assert folders == ["-lead", '<b>zepsuty & "x"', 'a b "q" <x> & 50%', "bad\ufffd\ufffd", "ctl\x01x", "tekst"], folders
for issue in (i for i in shelf["issues"] if "problems" not in i):
    index = json.load(open(f"{site}/{issue['path']}issue/index.json"))
    assert "file001.dat" in index["files"], index
PY
grep -q '<h1>S &lt;i&gt;&amp;</h1>' site/index.html || fail "the shelf's name is not escaped in HTML"
grep -q '>N &lt;b&gt;&quot;x&quot; &amp;amp; &apos;q&apos; ]]&gt; {{x}} \\u0000<' site/index.html ||
  fail "an issue's name is not escaped in HTML: $(grep -o '<h3.*</h3>' site/index.html | head -1)"
grep -q -F '<code>&lt;b&gt;zepsuty &amp; &quot;x&quot;/file001.dat: 100 bytes' site/index.html ||
  fail "a damaged issue's problems are not escaped in HTML"
grep -q -F '&lt;B&gt;&quot;OD&quot; &amp; RED&lt;/B&gt;</a>' site/index.html ||
  fail "an article's title is not escaped in HTML"
grep -q '</script>' site/search.html && [ "$(grep -c '</script>' site/search.html)" != 2 ] &&
  fail "search.html's script data ends its element early"
# Every link of the shelf's pages is a path of the site, whatever the names.
for link in $(grep -h -o -E '(href|src)="[^"]*"' site/index.html site/search.html | sed -E 's/^[a-z]+="(.*)"$/\1/'); do
  case "$link" in
    https://example.org/s/* | data:*) continue ;;
  esac
  file=${link%%[#?]*}
  [ -e "site/$file" ] || fail "index.html links to $link, which is not there"
  [[ "$link" =~ ^[a-zA-Z0-9./?%=#_-]*$ ]] || fail "a link holds a character it should not: $link"
done

# An earlier shelf's shelf.json edited by hand: an entry of the wrong make is
# built again, not trusted and not the end of the tool.
python3 - site/shelf.json <<'PY'
import json, sys
shelf = json.load(open(sys.argv[1]))
issues = {i["slug"]: i for i in shelf["issues"]}
issues["lead"]["fingerprint"] = 5
issues["bad"]["problems"] = [1]
issues["ctl-x"]["slug"] = ["ctl-x"]
shelf["issues"].append(7)
json.dump(shelf, open(sys.argv[1], "w"))
PY
run shelf shelf site -j 2 --page page
expect "an edited shelf.json" 0
case "$out" in *"(1 with problems; 3 built, 3 kept)"*) ;; *) fail "an edited shelf.json: $out $err" ;; esac

# A base address of another scheme is refused with one warning, and the
# absolute parts are left out.
for base in 'javascript:alert(1)//' 'file:///srv/www/' 'ftp://example.org/' 'https://' \
  'https://example.org/"><script>' 'https://example.org/a\b/'; do
  printf 'base = %s\n' "$base" >shelf/shelf.ini
  run shelf shelf site --page page
  expect "base = $base" 0
  [ "$(echo "$err" | grep -c .)" = 1 ] && [[ "$err" == *"shelf.ini:1: base: "* ]] ||
    fail "base = $base: want one warning naming its line: $err"
  [ ! -e site/sitemap.xml ] && [ ! -e site/feed.xml ] || fail "base = $base: a sitemap or feed"
  ! grep -q -F -e "$base" -e canonical -e 'og:' site/index.html site/search.html ||
    fail "base = $base: the pages name it"
done

# The shelf's own template set: its words in the shelf's pages, its
# edition/ set in every edition.
cp -r "$VELMIRA_SOURCE_DIR/tools/issue/shelf_texts" style
rm style/search.js
sed -i 's|<h2>{{w.issues}}</h2>|<h2>Wszystkie numery archiwum</h2>|' style/index.mustache
echo 'body { color: #123; }' >style/shelf.css
cp -r "$VELMIRA_SOURCE_DIR/tools/issue/edition-templates" style/edition
sed -i 's|<h2>Spis treści</h2>|<h2>Zawartość numeru</h2>|' style/edition/index.html
: >shelf/shelf.ini
run shelf shelf styled --page page --templates style
expect "--templates" 0
grep -q '<h2>Wszystkie numery archiwum</h2>' styled/index.html || fail "--templates: the index is not the set's"
[ "$(cat styled/shelf.css)" = 'body { color: #123; }' ] || fail "--templates: the style sheet is not the set's"
cmp -s styled/search.js "$VELMIRA_SOURCE_DIR/tools/issue/shelf_texts/search.js" || fail "--templates: the script"
for edition in styled/issues/*/index.html; do
  grep -q '<h2>Zawartość numeru</h2>' "$edition" || fail "--templates: $edition is not the edition set's"
done
# The edition's set counts in what an issue is made from: changed, the
# editions are made again.
sed -i 's|Zawartość numeru|Co w numerze|' style/edition/index.html
run shelf shelf styled --page page --templates style
case "$out" in *"6 built, 0 kept"*) ;; *) fail "a changed edition set rebuilt: $out" ;; esac
grep -q '<h2>Co w numerze</h2>' styled/issues/lead/index.html || fail "the changed edition set is not used"

# A set that is none is refused by file, before any edition is made.
refused() {  # what file-to-break change message
  rm -rf bad && cp -r style bad && eval "$2"
  run shelf shelf refused --page page --templates bad
  expect "$1" 1
  [[ "$err" == *"$3"* ]] || fail "$1: the error: $err"
  [ ! -e refused ] || fail "$1: a refused set made a shelf"
}
refused "no templates.ini" 'rm bad/templates.ini' "bad/templates.ini: "
refused "another format" 'sed -i "s/^format = 1/format = 2/" bad/templates.ini' \
  "bad/templates.ini: template format 2 is not one this velmira-issue knows (1)"
refused "no format line" 'sed -i "/^format/d" bad/templates.ini' "bad/templates.ini: no 'format = 1' line"
refused "a missing template" 'rm bad/feed.mustache' "bad/feed.mustache: "
refused "a template that does not parse" 'echo "{{#issues}}" >>bad/index.mustache' "bad/index.mustache: "
refused "an unknown field" 'sed -i "s/{{w.undated}}/{{w.undatd}}/" bad/index.mustache' \
  "bad/index.mustache: no field 'w.undatd'"
refused "an unknown field where a base has no picture" \
  'sed -i "s/{{^hasImage}}summary{{\/hasImage}}/{{^hasImage}}{{sumary}}{{\/hasImage}}/" bad/layout.mustache' \
  "bad/layout.mustache: no field 'sumary'"
refused "an edition set of another format" 'sed -i "s/^format = 1/format = 9/" bad/edition/templates.ini' \
  "bad/edition/templates.ini: template format 9"
refused "an edition set with an unknown field" 'sed -i "s|{{title}}|{{tytul}}|" bad/edition/article.html' \
  "bad/edition/article.html: no field 'tytul'"

finish issue_shelf_inputs

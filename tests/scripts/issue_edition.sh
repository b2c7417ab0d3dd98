#!/usr/bin/env bash
# velmira-issue edition: the sample's site links only to files it holds, each
# article page's picture is velmira's own headless shot of that screen and
# its text that page's lines of velmira-article to-txt, and two runs give the
# same bytes; a source folder is built first, --web adds its link, and a
# folder that is no edition is refused.
set -uo pipefail
bin=$VELMIRA_BINARY_DIR
tool="$bin/tools/issue/velmira-issue"
velmira="$bin/app/velmira"
article_tool="$bin/tools/article/velmira-article"
source "$(dirname "$0")/support/checks.sh"
make_work
cd "$work"

source "$(dirname "$0")/support/issue_tool_run.sh"

run edition "$bin/issue" site
expect "edition of the sample" 0
[ "$out" = "site: the edition of $bin/issue, 13 pages, contact.png, edition.json" ] ||
  fail "edition's summary: $out"
[ -z "$err" ] || fail "edition wrote to stderr: $err"
for file in index.html first.html second.html review.html edition.css edition.json contact.png \
  pictures/wave.gif pictures/main.png; do
  [ -s "site/$file" ] || fail "the edition has no $file"
done
# Its one hidden file is its record of what it wrote: every file but itself.
[ "$(find site -name '.*')" = site/.velmira-issue-edition ] ||
  fail "the edition keeps hidden files: $(find site -name '.*')"
[ "$(tail -n +2 site/.velmira-issue-edition)" = "$(cd site && find . -type f ! -name '.*' | sed 's|^\./||' | LC_ALL=C sort)" ] ||
  fail "the edition's record does not list its files"

# Every href and src names a file of the edition, and each #anchor an id there.
for page in site/*.html; do
  name=${page#site/}
  for link in $(grep -o -E '(href|src)="[^"]*"' "$page" | sed -E 's/^[a-z]+="(.*)"$/\1/'); do
    file=${link%%#*}
    anchor=${link#"$file"}
    [ -n "$file" ] || file=$name
    case "$file" in
      *://* | /*) fail "$name links out of the edition: $link"; continue ;;
    esac
    [ -f "site/$file" ] || { fail "$name links to $link, which is not there"; continue; }
    if [ -n "$anchor" ]; then
      grep -q "id=\"${anchor#\#}\"" "site/$file" || fail "$name links to $link: no such anchor"
    fi
  done
done

# The way to each article from the main menu, as a reader presses it.
declare -A way=(
  [mnt]="enter enter" [lis]="enter down down enter" [mk2]="enter down enter enter"
  [fif]="enter down enter down enter" [tim]="enter down enter down down enter"
  [zab]="down enter enter" [dow]="down enter down enter"
  [odr]="down down enter" [now]="down down down enter"
)
# check_article ISSUE SITE STEM PAGES: SITE's article STEM has PAGES pages,
# each picture velmira's shot of it reached by the way there, and each text
# that page's lines of to-txt.
shot_pages=0
check_article() {
  local issue=$1 site=$2 stem=$3 pages=$4 p shots="shots/$2/$3"
  "$article_tool" to-txt "$issue/$stem.vel" "$stem.txt" 2>/dev/null || fail "to-txt of $stem.vel failed"
  mkdir -p "$shots"
  {
    echo idle
    for key in ${way[$stem]}; do printf 'key %s\nidle\n' "$key"; done
    for ((p = 1; p <= pages; ++p)); do
      [ "$p" -eq 1 ] || printf 'key right\nidle\n'
      echo "shot $shots/$p.png"
    done
  } >"$stem.script"
  "$velmira" --script "$stem.script" "$issue" >/dev/null || fail "velmira on $stem.script failed"
  for ((p = 1; p <= pages; ++p)); do
    cmp -s "$shots/$p.png" "$site/pictures/$stem-$p.png" ||
      fail "$site: $stem page $p: the edition's picture is not velmira's shot of it"
    ((++shot_pages))
    # The page's text: its <pre> with the entities written back.
    awk -v id="id=\"p$p\"" 'index($0, id) { section = 1 }
      section && /<pre/ { text = 1; sub(/.*<pre[^>]*>/, "") }
      text && /<\/pre>/ { sub(/<\/pre>.*/, ""); if ($0 != "") print; exit }
      text { print }' "$site/$stem.html" |
      sed -e 's/&lt;/</g' -e 's/&gt;/>/g' -e 's/&quot;/"/g' -e 's/&amp;/\&/g' >"page.txt"
    sed -n "$(((p - 1) * 20 + 1)),$((p * 20))p" "$stem.txt" >"expected.txt"
    cmp -s page.txt expected.txt ||
      fail "$site: $stem page $p: the page's text is not lines $(((p - 1) * 20 + 1))-$((p * 20)) of to-txt: $(diff expected.txt page.txt | head -5)"
  done
  [ ! -e "$site/pictures/$stem-$((pages + 1)).png" ] || fail "$site: $stem: a picture past its last page"
  [ "$(grep -c '<section id="p' "$site/$stem.html")" -eq "$pages" ] ||
    fail "$site: $stem.html does not hold $pages pages"
}
for stem in "${!way[@]}"; do
  check_article "$bin/issue" site "$stem" $((($(stat -c %s "$bin/issue/$stem.vel") / 51 + 19) / 20))
done
[ "$shot_pages" -eq 28 ] || fail "$shot_pages article pages compared, the sample has 28"
grep -q '<html lang="pl">' site/zab.html || fail "zab.html is not marked as Polish"
grep -q 'NOWOŚCI' site/now.html || fail "now.html does not show its title as NOWOŚCI"

echo idle >main.script
echo "shot main.png" >>main.script
"$velmira" --script main.script "$bin/issue" >/dev/null
cmp -s main.png site/pictures/main.png || fail "the main menu's picture is not velmira's shot"

# The same bytes again, and an earlier edition is replaced whole: a page it
# wrote that the new one does not is gone.
run edition "$bin/issue" again
expect "second edition" 0
diff -r site again >/dev/null || fail "two editions differ: $(diff -rq site again | head -3)"
touch site/left-over.html
echo left-over.html >>site/.velmira-issue-edition
run edition "$bin/issue" site
expect "edition over an earlier one" 0
[ ! -e site/left-over.html ] || fail "an earlier edition's files were kept"

mkdir other && echo keep >other/notes.txt
run edition "$bin/issue" other
expect "edition into a folder with other files" 1
[ "$(cat other/notes.txt)" = keep ] && [ "$(ls -A other)" = notes.txt ] ||
  fail "a refused edition changed the folder"
case "$err" in *"other: holds files that are no edition"*) ;; *) fail "refused folder said: $err" ;; esac
[ -z "$(ls -A . | grep '^\.other')" ] || fail "a refused edition left its new folder behind"

run edition "$bin/issue" web --web 'https://example.org/velmira/?issue=2'
expect "--web" 0
for page in web/*.html; do
  grep -q 'href="https://example.org/velmira/?issue=2"' "$page" || fail "${page#web/} has no --web link"
done
# Each article page opens the reader at itself, the address's ?issue= kept.
grep -q 'href="https://example.org/velmira/?issue=2&amp;at=odr:2">Otwórz w czytniku na tej stronie' web/odr.html ||
  fail "odr.html's page 2 does not open the reader there"
[ "$(grep -c 'at=tim:' web/tim.html)" = "$(grep -c '<section id="p' web/tim.html)" ] ||
  fail "not every page of tim.html opens the reader at itself"
grep -q 'at=' site/odr.html && fail "without --web an article page links a reader"
# A place the address already names gives way to the page's own, the rest of
# the address (its other fields, a #fragment) kept as it was.
run edition "$bin/issue" web2 --web 'https://example.org/velmira/?at=main&issue=2&chat=1#top'
expect "--web with a place" 0
grep -q 'href="https://example.org/velmira/?issue=2&amp;chat=1&amp;at=odr:2#top"' web2/odr.html ||
  fail "odr.html's page 2 with --web naming a place: $(grep -o 'href="[^"]*odr:2[^"]*"' web2/odr.html)"
# An archive's own template set restyles the pages; one that asks for a
# field no page has is refused by template and field, before any work.
cp -r "$VELMIRA_SOURCE_DIR/tools/issue/edition-templates" style
echo 'body { background: #fff; }' >style/edition.css
sed -i 's|<h2>Spis treści</h2>|<h2>Zawartość numeru</h2>|' style/index.html
run edition "$bin/issue" styled --templates style
expect "edition with --templates" 0
[ "$(cat styled/edition.css)" = 'body { background: #fff; }' ] || fail "--templates: the style sheet is not the set's"
grep -q '<h2>Zawartość numeru</h2>' styled/index.html || fail "--templates: the index is not the set's"
cmp -s site/first.html styled/first.html || fail "--templates: a page the set left alone differs"
sed -i 's|{{title}}|{{tytul}}|' style/article.html
run edition "$bin/issue" styled2 --templates style
expect "--templates with an unknown field" 1
case "$err" in *"style/article.html: no field 'tytul'"*) ;; *) fail "an unknown field said: $err" ;; esac
[ ! -e styled2 ] || fail "a template's fault made a folder"

run edition "$bin/issue" bad --web 'example.org'
expect "--web without a scheme" 64
[ ! -e bad ] || fail "a bad --web made a folder"
for base in 'ftp://example.org/' 'https://' 'https://example.org/?a' 'https://example.org/a\b' 'https://x.org/"'; do
  run edition "$bin/issue" bad --base "$base"
  expect "--base $base" 64
  [[ "$err" == *"--base: "* ]] || fail "--base $base: the error names no option: $err"
  [ ! -e bad ] || fail "a bad --base made a folder"
done
# A base without its last / has it: the canonical address is the folder's.
run edition "$bin/issue" based --base 'https://example.org/velmira/1'
expect "--base" 0
grep -q '<link rel="canonical" href="https://example.org/velmira/1/odr.html">' based/odr.html ||
  fail "--base without a last /: $(grep -o '<link rel="canonical"[^>]*>' based/odr.html)"

# A source folder is built first, and the site speaks its issue.ini's words.
run new src
sed -i 's/^name = .*/name = Velmira #2, marzec 1995/' src/issue.ini
run edition src site2
expect "edition of a source folder" 0
[ -f src/issue/file001.dat ] || fail "the source folder was not built into src/issue"
grep -q '<title>Velmira #2, marzec 1995</title>' site2/index.html ||
  fail "the index does not take the issue's name from issue.ini"
grep -q '"name": "Velmira #2, marzec 1995"' site2/edition.json || fail "edition.json's name"

# Page turns at their edges: 21 lines make two pages, the second with one
# line; an empty article is one blank page.
rm -rf src/issue
seq -f 'WIERSZ %g' 21 >src/articles/mnt.txt
: >src/articles/lis.txt
run edition src site4
expect "edition of 21 lines and an empty article" 0
shot_pages=0
check_article src/issue site4 mnt 2
check_article src/issue site4 lis 1
[ "$shot_pages" -eq 3 ] || fail "$shot_pages pages of the short articles compared, want 3"
grep -q '<pre lang="pl"></pre>' site4/lis.html || fail "the empty article's page has text"

mkdir empty
run edition empty site3
expect "edition of an empty folder" 1
[ ! -e site3 ] || fail "a failed edition made its folder"

finish issue_edition

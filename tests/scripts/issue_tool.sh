#!/usr/bin/env bash
# velmira-issue: new then build gives the sample issue byte for byte; a
# second build converts only what changed; an issue.ini's words reach the
# magazine; a failed build leaves the earlier one as it was.
set -uo pipefail
bin=$VELMIRA_BINARY_DIR
tool="$bin/tools/issue/velmira-issue"
velmira="$bin/app/velmira"
source "$(dirname "$0")/support/checks.sh"
make_work
cd "$work"

source "$(dirname "$0")/support/issue_tool_run.sh"
same_as_sample() {  # folder what
  local name
  for name in file001.dat file002.dat mk2.vel fif.vel tim.vel mnt.vel lis.vel zab.vel dow.vel \
    odr.vel now.vel; do
    cmp -s "$1/$name" "$bin/issue/$name" || fail "$2: $name differs from the sample issue's"
  done
}

run --help
expect "--help" 0
case "$out" in *"new DIR"*"build SRC [OUT]"*) ;; *) fail "--help does not explain new and build" ;; esac
run
expect "no subcommand" 64
run make x
expect "unknown subcommand" 64
[ "$err" = "velmira-issue: unknown subcommand 'make'; the subcommands are new, build, edition, preview
Run with --help for more information." ] || fail "unknown subcommand said: $err"

run new src
expect "new" 0
for file in art/file001.png art/file002.png issue.ini maps/file001-map.png maps/file002-template.png \
  maps/picture-map.md articles/{mk2,fif,tim,mnt,lis,zab,dow,odr,now}.txt; do
  [ -s "src/$file" ] || fail "new made no $file"
done
run new src
expect "new into a folder with files" 1
[ "$err" = "velmira-issue: src: already holds files; give a new or empty folder" ] ||
  fail "new into a full folder said: $err"

run build src
expect "first build" 0
[ "$out" = "src/issue: ok, 11 files made (11 converted, 0 unchanged), issue.ini copied, index.json; 0 warnings" ] ||
  fail "first build's summary: $out"
[ -z "$err" ] || fail "first build wrote to stderr: $err"
same_as_sample src/issue "new then build"
cmp -s src/issue.ini src/issue/issue.ini || fail "issue.ini was not copied as it is"
[ "$(grep -c '"' src/issue/index.json)" -eq 13 ] || fail "index.json: $(cat src/issue/index.json)"
grep -q '"issue.ini"' src/issue/index.json || fail "index.json names no issue.ini"

run build src
expect "build again" 0
[ "$out" = "src/issue: ok, 11 files made (0 converted, 11 unchanged), issue.ini copied, index.json; 0 warnings" ] ||
  fail "second build's summary: $out"
same_as_sample src/issue "a build with nothing changed"

# One article edited: only it is converted. Touched but the same: nothing.
touch src/articles/now.txt
printf 'Druga strona\xe2\x80\xa6\n' >>src/articles/mk2.txt
run build src
expect "one article edited" 0
case "$out" in *"(1 converted, 10 unchanged)"*"1 warning (articles/mk2.txt 1)") ;;
  *) fail "one article edited: $out" ;; esac
case "$err" in "src/articles/mk2.txt: warning: 1 character the font lacks"*) ;;
  *) fail "the stand-in's note: $err" ;; esac
cmp -s src/issue/mk2.vel "$bin/issue/mk2.vel" && fail "the edited article was not converted"
cmp -s src/issue/now.vel "$bin/issue/now.vel" || fail "a touched article changed"
# A made file changed by hand is made again.
printf 'X' >>src/issue/fif.vel
run build src
case "$out" in *"(1 converted, 10 unchanged)"*) ;; *) fail "a changed fif.vel was kept: $out" ;; esac
cmp -s src/issue/fif.vel "$bin/issue/fif.vel" || fail "fif.vel was not made again"
run build src
case "$out" in *"(0 converted, 11 unchanged)"*"1 warning (articles/mk2.txt 1)") ;;
  *) fail "an unchanged article's warning is not told again: $out" ;; esac

# text = flow: every article read again, a paragraph filled to 50 columns;
# back to lines, the sample's bytes again.
cp src/articles/now.txt now.txt
printf 'Jeden akapit,\nzłamany krótko.\n' >src/articles/now.txt
sed -i 's/^text = lines$/text = flow/' src/issue.ini
run build src
expect "text = flow" 0
case "$out" in *"(9 converted, 2 unchanged)"*) ;; *) fail "text = flow: $out" ;; esac
flowed=$("$bin/tools/article/velmira-article" to-txt src/issue/now.vel -)
[ "$flowed" = "JEDEN AKAPIT, ZŁAMANY KRÓTKO." ] || fail "now.vel was not flowed: $flowed"
sed -i 's/^text = flow$/text = lines/' src/issue.ini
mv now.txt src/articles/now.txt
run build src
expect "back to text = lines" 0
for name in fif tim mnt lis zab dow odr now; do  # mk2 was edited above
  cmp -s "src/issue/$name.vel" "$bin/issue/$name.vel" || fail "back to text = lines: $name.vel differs"
done

# Text saved in a code page: found and said once (odr.txt, Windows-1250), or
# named per article ([encoding]), with the article's own [text]; the issue
# folder's issue.ini is UTF-8 whatever its source, and velmira-check takes it.
cp src/articles/now.txt now.txt
cp src/articles/odr.txt odr.txt
cp src/issue.ini issue.ini
printf 'Jeden akapit,\n\xbe\xa2\x88w i \xa5\x86k\n' >src/articles/now.txt  # CP852: żółw, ąć
printf 'W\xb3\xb9czenie\n' >src/articles/odr.txt                     # Windows-1250: Włączenie
{ echo "date = 1995-03-01"; cat issue.ini; printf '[text]\nnow = Flow\n[encoding]\nnow = CP852\n'; } |
  iconv -f utf-8 -t cp1250 >src/issue.ini
run build src
expect "text in code pages" 0
flowed=$("$bin/tools/article/velmira-article" to-txt src/issue/now.vel -)
[ "$flowed" = "JEDEN AKAPIT, ŻÓŁW I ĄĆK" ] || fail "now.txt in CP852, flowed: $flowed"
read_as=$("$bin/tools/article/velmira-article" to-txt src/issue/odr.vel -)
[ "$read_as" = "WŁĄCZENIE" ] || fail "odr.txt in Windows-1250: $read_as"
[ "$(grep -c 'read as' <<<"$err")" -eq 2 ] || fail "not one note a file: $err"
grep -qF "src/articles/odr.txt: warning: read as Windows-1250; saving it as UTF-8 keeps it so" <<<"$err" ||
  fail "odr.txt's encoding is not said: $err"
grep -qF "src/issue.ini: warning: read as Windows-1250" <<<"$err" || fail "issue.ini's: $err"
grep -q "now.txt.*read as" <<<"$err" && fail "a named encoding was said: $err"
iconv -f utf-8 -t utf-8 src/issue/issue.ini >/dev/null 2>&1 || fail "the built issue.ini is not UTF-8"
grep -qF "first = ARTYKUŁY" src/issue/issue.ini || fail "the built issue.ini: $(head -c 300 src/issue/issue.ini)"
check_out=$("$bin/tools/check/velmira-check" src/issue 2>&1) || fail "velmira-check: $check_out"
[ "$check_out" = "src/issue: ok" ] || fail "velmira-check said: $check_out"
mv now.txt src/articles/now.txt
mv odr.txt src/articles/odr.txt
mv issue.ini src/issue.ini

# A menu renamed while the pictures are still the sample's: the pictures
# still say the sample's word, and the build says so.
cp src/issue.ini issue.ini
sed -i "s/^first = .*/first = TEKSTY/" src/issue.ini
run build src
expect "a menu renamed" 0
grep -qF "src/issue.ini: warning: [menus] first = TEKSTY, but the pictures are the sample's and still show ARTYKUŁY" <<<"$err" ||
  fail "the renamed menu: $err"
mv issue.ini src/issue.ini

# The issue's own words reach the magazine: the farewell at the exit.
sed -i "s/^farewell = .*/farewell = Do zobaczenia w marcu! \xe2\x80\x94 Redakcja/" src/issue.ini
sed -i "s/^mk2 = .*/mk2 = PODRĘCZNIK: LS/" src/issue.ini
run build src
expect "issue.ini edited" 0
{
  echo idle
  for _ in 1 2 3 4; do printf 'key down\nidle\n'; done
  printf 'key enter\nidle\n'
} >exit.script
"$velmira" --script exit.script src/issue >console 2>velmira.err
printf '\r\n\r\nDo zobaczenia w marcu! \xe2\x80\x94 Redakcja' >expected
cmp -s console expected || fail "the farewell: $(od -c console | head -3)"
[ ! -s velmira.err ] || fail "velmira said: $(cat velmira.err)"

# Errors: nothing replaced, nothing left behind.
cp -a src/issue before
# A character with no stand-in is a warned ?, not an error; an article too
# long for the viewer is one.
head -c 2000 /dev/zero | tr '\0' '\n' >>src/articles/fif.txt
iniLines=$(wc -l <src/issue.ini)
printf 'title = X\n[titles]\nodr =\n' >>src/issue.ini
run build src
expect "bad article" 1
[ "$(sed -n '$p' stderr)" = "velmira-issue: src not built: 2 errors (articles/fif.txt 1, issue.ini 1); src/issue is left as it was" ] ||
  fail "failed build's summary: $err"
grep -qF "src/articles/fif.txt: the text makes 2073 lines; an article holds at most 1980" stderr ||
  fail "the bad line is not named: $err"
grep -qF "src/issue.ini:$((iniLines + 3)): [titles] odr: no value" stderr || fail "issue.ini's bad line: $err"
grep -qF "warning: unknown key 'title'" stderr || fail "issue.ini's unknown key: $err"
diff -r before src/issue >/dev/null || fail "a failed build changed the earlier one"
ls -a src | grep -q 'new-' && fail "a failed build left its folder: $(ls -a src)"

# OUT elsewhere, without issue.ini; a folder of other files is never replaced.
rm src/issue.ini
mkdir other
echo keep >other/notes.txt
head -n 73 src/articles/fif.txt >fif.txt && mv fif.txt src/articles/fif.txt
run build src other
expect "a folder of other files" 1
[ "$(cat other/notes.txt)" = keep ] && [ "$(ls -A other)" = notes.txt ] || fail "a folder of other files was touched"
run build src/ out/
expect "build into another folder" 0
[ ! -e out/issue.ini ] || fail "an issue.ini appeared from nowhere"
[ "$(grep -c '"' out/index.json)" -eq 12 ] || fail "index.json without issue.ini: $(cat out/index.json)"
"$bin/tools/check/velmira-check" out >/dev/null || fail "velmira-check refuses the build"

finish "velmira-issue"

#!/usr/bin/env bash
# The authoring tools as programs: usage and exit status, messages naming the
# file, outputs replaced only when whole, and an issue built and checked.
set -uo pipefail
tools="$VELMIRA_BINARY_DIR/tools"
pic="$tools/pic/velmira-pic"
article="$tools/article/velmira-article"
check="$tools/check/velmira-check"
source "$(dirname "$0")/support/checks.sh"
make_work
cd "$work"

# expect STATUS PATTERN COMMAND...: the command's status, and its output
# (stdout and stderr) containing the fixed text PATTERN.
expect() {
  local status=$1 pattern=$2
  shift 2
  local output
  output=$("$@" 2>&1)
  local got=$?
  [ "$got" -eq "$status" ] || fail "$* gave status $got, not $status: $output"
  grep -qF -- "$pattern" <<<"$output" || fail "$* did not say '$pattern': $output"
}

# Usage.
expect 0 "to-pic" "$pic" --help
expect 0 "backquote" "$article" --help
expect 0 "A tab moves on to the next multiple of 8 columns" "$article" --help
expect 0 "ok" "$check" --help
expect 64 "velmira-pic: a subcommand is required: to-pic, to-png" "$pic"
expect 64 "velmira-article: OUT is required" "$article" to-vel in.txt
expect 64 "velmira-pic: unknown subcommand 'topic'; the subcommands are to-pic, to-png" \
  "$pic" topic a b
expect 64 "velmira-article: unknown subcommand 'to-gif'; the subcommands are to-vel, to-txt" \
  "$article" to-gif a b
expect 64 "velmira-pic: unknown option '--png'" "$pic" --png a b
expect 64 "velmira-check: 1 unexpected argument: b" "$check" a b
expect 64 "ISSUE_DIR" "$check"

# Pictures: a page of distinct colours out to PNG and back, byte for byte,
# entries that share a colour with a lower one (16 and 248 are black) included.
printf 'PIC' >page.dat
chunk=$(printf '%s' '\100\101\102\103\104\105\106\107\110\111\112\113\114\115\020\370')
for _ in $(seq 4000); do printf "$chunk"; done >>page.dat
expect 0 "" "$pic" to-png page.dat page.png
expect 0 "" "$pic" to-pic page.png again.dat
cmp -s page.dat again.dat || fail "picture -> PNG -> picture changed the picture"

head -c 64002 page.dat >short.dat
cp page.png kept.png
expect 1 "short.dat: 64002 bytes; a picture file is 64003 bytes" "$pic" to-png short.dat kept.png
cmp -s page.png kept.png || fail "a refused conversion touched its output"
expect 1 "page.dat: not a readable PNG" "$pic" to-pic page.dat x.dat
echo iVBORw0KGgoAAAANSUhEUgAAAAIAAAABCAIAAAB7QOjdAAAAC0lEQVR4nGNgAAMAAAcAAbKGrPQAAAAASUVORK5CYII= |
  base64 -d >tiny.png
expect 1 "tiny.png: picture is 2 x 1; a page is 320 x 200" "$pic" to-pic tiny.png x.dat
expect 1 "no-such/out.dat" "$pic" to-pic page.png no-such/out.dat
[ -e x.dat ] && fail "a refused conversion left x.dat"

# A PNG that ends before its IEND chunk is refused as truncated; indices past
# a short palette (which read as black) are warned of.
head -c -12 page.png >no-end.png
expect 1 "no-end.png: truncated PNG file (it ends before its IEND chunk)" "$pic" to-pic no-end.png x.dat
python3 - <<'PY'
import struct, zlib
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
rows = b"".join(b"\0" + bytes([0] * 300 + [5] * 20) for _ in range(200))
with open("short-palette.png", "wb") as f:
    f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 320, 200, 8, 3, 0, 0, 0))
            + chunk(b"PLTE", bytes([0, 0, 0, 255, 255, 255])) + chunk(b"IDAT", zlib.compress(rows))
            + chunk(b"IEND", b""))
PY
expect 0 "short-palette.png: warning: 4000 pixels' indices are past the 2 entries of the palette; read as black" \
  "$pic" to-pic short-palette.png short-palette.dat

# Maps of the pictures: with pictures as picture file and PNG, or none; the
# templates go back to picture files by index, no pixel changed.
expect 0 "" "$pic" map maps page.dat page.png
expect 1 "maps: is a folder, not a file" "$pic" to-png page.dat maps
for name in file001-map.png file002-map.png file001-template.png file002-template.png \
  picture-map.md; do
  [ -s "maps/$name" ] || fail "map did not write $name"
done
expect 0 "" "$pic" map blank-maps
cmp -s maps/picture-map.md blank-maps/picture-map.md || fail "the map's table depends on the pictures"
output=$("$pic" to-pic maps/file002-template.png template.dat 2>&1)
[ -z "$output" ] || fail "the template is not read back by index: $output"
# Pictures that say what went wrong: a transparent corner of the title
# picture, and a line from one entry over the blank into the next.
if command -v convert >/dev/null 2>&1; then
  convert maps/file001-template.png -alpha set -region 20x10+5+5 -alpha transparent +region \
    PNG32:file001.png
  expect 0 "file001.png: warning: 200 pixels transparent (200 fully), drawn over black, the fully \
transparent ones as colour 0: 200 in rectangle 1 (title picture)" "$pic" to-pic file001.png x.dat
  convert maps/file002-template.png -fill 'rgb(255,0,0)' -draw 'line 120,120 150,120' \
    PNG24:drawn.png
  expect 0 "drawn.png: warning: a drawing runs out of rectangle 20 (game-review entry 1, plain) \
into rectangle 21 (game-review entry 1, highlighted) across 6 pixels outside them" \
    "$pic" to-pic drawn.png file002.dat
  expect 0 "drawn.png: warning: 6 pixels outside every rectangle differ from the background \
colour 177, within (134, 120)-(139, 120)" "$pic" to-pic drawn.png file002.dat
  rm -f x.dat file002.dat
fi
expect 1 "short.dat: 64002 bytes" "$pic" map maps2 short.dat
expect 1 "tiny.png: picture is 2 x 1" "$pic" map maps2 page.dat tiny.png
expect 1 "missing.png: cannot open (No such file or directory)" "$pic" map maps2 page.dat missing.png
expect 1 "missing.png: cannot open (No such file or directory)" "$pic" to-pic missing.png x.dat
expect 64 "" "$pic" map maps2 page.dat page.dat page.dat
[ -e maps2 ] && fail "a refused map made its folder"

# Articles.
printf 'Zażółć gęślą jaźń\n\n`www.velmira.pl` ``x``\n' >good.txt
expect 0 "" "$article" to-vel good.txt good.vel
[ "$(stat -c %s good.vel)" -eq 153 ] || fail "good.vel is not three records"
expect 0 "" "$article" to-txt good.vel back.txt
expect 0 "" "$article" to-vel back.txt again.vel
cmp -s good.vel again.vel || fail "article -> text -> article changed the article"
grep -qF 'ZAŻÓŁĆ GĘŚLĄ JAŹŃ' back.txt || fail "to-txt did not give the Polish capitals: $(cat back.txt)"

# Text saved in a code page: found, and said once; or named.
printf 'W\xb3\xb9czenie \xbf\xf3\xb3wia\n' >cp1250.txt
expect 0 "cp1250.txt: warning: read as Windows-1250; saving it as UTF-8 keeps it so" \
  "$article" to-vel cp1250.txt cp1250.vel
[ "$("$article" to-txt cp1250.vel -)" = "WŁĄCZENIE ŻÓŁWIA" ] || fail "Windows-1250 text read otherwise"
printf 'W\x88\xa5czenie\n' >cp852.txt
"$article" to-vel --encoding CP852 cp852.txt cp852.vel 2>named.err || fail "--encoding CP852 failed"
[ ! -s named.err ] || fail "a named encoding was told of: $(cat named.err)"
[ "$("$article" to-txt cp852.vel -)" = "WŁĄCZENIE" ] || fail "--encoding cp852 read otherwise"
expect 64 "unknown encoding 'koi8'" "$article" to-vel --encoding koi8 cp852.txt cp852.vel

printf 'Z \xe2\x80\x9ecytatem\xe2\x80\x9d \xe2\x80\x93 i wielokropkiem\xe2\x80\xa6\tTAB\n' >typo.txt
expect 0 "typo.txt: warning: 4 characters the font lacks given as what it has" \
  "$article" to-vel typo.txt typo.vel
expect 0 "" "$article" to-txt typo.vel typo-back.txt
grep -qF 'Z "CYTATEM" - I WIELOKROPKIEM...        TAB' typo-back.txt ||
  fail "typographic stand-ins or the tab stop went wrong: $(cat typo-back.txt)"
printf 'Pisz: `redakcja@velmira.pl`\n' >mail.txt
expect 0 'mail.txt: warning: line 1, column 7: `redakcja@velmira.pl` is stored in capitals' \
  "$article" to-vel mail.txt mail.vel
printf 'DOBRZE\nZ \xe2\x98\x83\n' >bad.txt
cp good.vel kept.vel
expect 1 "bad.txt: line 2, column 3: '☃' (U+2603) is not in the font" "$article" to-vel --strict bad.txt kept.vel
cmp -s good.vel kept.vel || fail "a refused conversion touched its output"
# Without --strict the character is a ? that a warning names, and the note counts it.
expect 0 "bad.txt: warning: line 2, column 3: '☃' (U+2603) is not in the font; stored as ?" \
  "$article" to-vel bad.txt kept.vel
expect 0 "bad.txt: warning: 1 character the font lacks given as what it has: ☃ as ?" \
  "$article" to-vel bad.txt kept.vel
[ "$("$article" to-txt kept.vel -)" = "$(printf 'DOBRZE\nZ ?')" ] || fail "the ? is not stored"
# Standard input and output.
printf 'Zażółć\n' | "$article" to-vel - piped.vel 2>stderr || fail "to-vel - gave $?: $(cat stderr)"
[ "$("$article" to-txt piped.vel - 2>stderr)" = "ZAŻÓŁĆ" ] || fail "to-txt -: $(cat stderr)"
{ cat good.vel; printf 'abc'; } >tail.vel
expect 0 "tail.vel: warning: 3 bytes after the last whole record" "$article" to-txt tail.vel tail.txt
cmp -s back.txt tail.txt || fail "extra bytes changed the text of the whole records"
ls ./*.tmp >/dev/null 2>&1 && fail "temporary files left behind: $(ls ./*.tmp)"

# Outputs by one rule: standard output appended to as the shell says, a
# link's target keeping its mode, a device node kept when its write fails.
echo "log begins" >log.txt
"$article" to-vel good.txt /dev/stdout >>log.txt || fail "to-vel onto /dev/stdout failed"
[ "$(head -n 1 log.txt)" = "log begins" ] || fail "/dev/stdout >> log.txt did not append"
[ "$(stat -c %s log.txt)" -eq $((11 + 153)) ] || fail "log.txt does not end with the article"
cp good.vel private.vel && chmod 600 private.vel && ln -s private.vel plink.vel
expect 0 "" "$article" to-vel good.txt plink.vel
[ -L plink.vel ] || fail "the link was replaced"
[ "$(stat -c %a private.vel)" = 600 ] || fail "the link's target lost its mode 0600"
mkfifo lonely.pipe
expect 1 "lonely.pipe: is a pipe, not a file" timeout 10 "$pic" to-pic lonely.pipe x.dat
expect 1 "cannot write $work/lonely.pipe: no reader on the pipe" timeout 10 "$pic" to-png page.dat "$work/lonely.pipe"
if [ "$(id -u)" -eq 0 ]; then
  mknod full.node c 1 7
  expect 1 "cannot write full.node: No space left on device" "$pic" to-png page.dat full.node
  [ -c full.node ] || fail "a failed PNG write removed the device node"
  expect 1 "cannot write full.node: No space left on device" "$article" to-vel good.txt full.node
  [ -c full.node ] || fail "a failed article write removed the device node"
  rm full.node
fi
# A file size limit is a write that fails in words in every tool (each
# catches the stop signals and SIGXFSZ before it writes), and leaves no
# temporary file.
{ printf 'PIC'; head -c 64000 /dev/urandom; } >noise.dat
expect 1 "cannot write noise.png: File too large" bash -c "ulimit -f 16 && '$pic' to-png noise.dat noise.png"
seq 1 500 >many.txt
expect 1 "cannot write many.vel: File too large" \
  bash -c "ulimit -f 16 && '$article' to-vel many.txt many.vel"
expect 1 "cannot write sheet.png: File too large" \
  bash -c "ulimit -f 8 && '$tools/font/velmira-font' sheet.png"
ls ./*.tmp >/dev/null 2>&1 && fail "temporary files left behind: $(ls ./*.tmp)"

# An issue made with the tools, then broken.
mkdir issue
cp page.dat issue/file001.dat
cp page.dat issue/FILE002.DAT
for name in mk2 fif tim mnt lis zab dow odr now; do cp good.vel "issue/$name.vel"; done
expect 0 "issue: ok" "$check" issue
# Its issue.ini: a bad line is a problem, named by its line; an unknown key
# only a warning.
printf '# issue 2\n[titles]\nodr = OD REDAKCJI \xe2\x80\x94 NUMER DRUGI\n' >issue/issue.ini
expect 1 "issue/issue.ini:3: [titles] odr: 25 characters in the font; a title is at most 24" \
  "$check" issue
printf 'name = Velmira #2\nedition = 2\n' >issue/issue.ini
expect 0 "issue/issue.ini:2: warning: unknown key 'edition' before any section" "$check" issue
expect 0 "issue: ok" "$check" issue
rm issue/issue.ini issue/now.vel
expect 1 "issue/now.vel: missing" "$check" issue
cat good.vel tail.vel >issue/now.vel
expect 1 "issue/now.vel: 3 bytes after the last whole record" "$check" issue
expect 1 "nothing-here: no such folder" "$check" nothing-here
rm issue/now.vel && mkfifo issue/now.vel
expect 1 "issue/now.vel: is a pipe, not a file" timeout 10 "$check" issue

# Sources are read with a bound: velmira-issue build takes no device (a file
# or a pipe fed on purpose), and no tool holds more than 16 MiB of one
# (/dev/zero has no end).
ln -s /dev/zero endless.txt
head -c 17825792 /dev/zero | tr '\0' 'a' >large.txt
expect 1 "endless.txt: more than 16 MiB; at most 16 MiB are read" "$article" to-vel endless.txt o.vel
expect 1 "large.txt: 17825792 bytes; at most 16 MiB are read" "$article" to-vel large.txt o.vel
expect 1 "standard input: more than 16 MiB; at most 16 MiB are read" \
  bash -c "'$article' to-vel - o.vel </dev/zero"
expect 1 "endless.txt: more than 16 MiB; at most 16 MiB are read" "$article" to-txt endless.txt o.txt
[ -e o.vel ] || [ -e o.txt ] && fail "a source too large still made an output"
"$tools/issue/velmira-issue" new src >/dev/null
ln -sf /dev/zero src/articles/odr.txt
expect 1 "src/articles/odr.txt: is a device, not a file" "$tools/issue/velmira-issue" build src
rm src/articles/odr.txt && cp large.txt src/articles/odr.txt
expect 1 "src/articles/odr.txt: 17825792 bytes; at most 16 MiB are read" \
  "$tools/issue/velmira-issue" build src
rm -r endless.txt large.txt src

finish tools

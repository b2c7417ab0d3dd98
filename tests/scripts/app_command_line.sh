#!/usr/bin/env bash
# The velmira command end to end: exit statuses, messages and console bytes,
# on a small issue written here.
set -uo pipefail
velmira="$VELMIRA_BINARY_DIR/app/velmira"
source "$(dirname "$0")/support/checks.sh"
make_work

# Runs velmira with the arguments; leaves status, out and err behind.
run() {
  "$velmira" "$@" >"$work/out" 2>"$work/err" </dev/null
  status=$?
  out=$(cat "$work/out")
  err=$(cat "$work/err")
}

expect() {  # what status [stderr text]
  local what=$1 want=$2 text=${3-}
  [ "$status" -eq "$want" ] || fail "$what: status $status, want $want (stderr: $err)"
  if [ -n "$text" ]; then
    [ "$err" = "$text" ] || fail "$what: stderr '$err', want '$text'"
  fi
}

# An issue: two pictures ("PIC" and four planes) and nine articles of
# 51-byte records (length, then 50 characters).
make_issue() {
  local folder=$1 name
  mkdir -p "$folder"
  for name in file001.dat file002.dat; do
    { printf 'PIC'; head -c 64000 /dev/zero | tr '\0' '\061'; } >"$folder/$name"
  done
  for name in mk2 fif tim mnt lis zab dow odr now; do
    { printf '\005WITAJ'; printf '%45s' ''; } >"$folder/$name.vel"
  done
}
issue="$work/issue"
make_issue "$issue"

run --version
expect "--version" 0
version=$(sed -n 's/^project(velmira VERSION \([0-9.]*\) .*/\1/p' "${VELMIRA_SOURCE_DIR:?}/CMakeLists.txt")
[ -n "$version" ] && [ "$out" = "velmira $version" ] || fail "--version printed '$out'"

run --help
expect "--help" 0
case "$out" in *--headless*idle*) ;; *) fail "--help does not explain --headless: $out" ;; esac

for options in "--scale 0" "--scale 17" "--speed 0" "--speed fast" "--heap 641" \
  "--adapter cga" "--colour"; do
  # shellcheck disable=SC2086
  run $options --headless "$issue"
  expect "$options" 64
  option=${options%% *}
  case "$err" in "velmira: "*"$option"*) ;; *) fail "$options: message '$err' names no option" ;; esac
  [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$options: message is not one line: $err"
  [ -z "$out" ] || fail "$options: wrote '$out'"
done
# An empty script name is a usage error, not a window.
run --script "" "$issue"
expect "--script ''" 64 "velmira: --script: needs a FILE, or - for standard input (see velmira --help)"

# --at: a place the issue has runs there (headless, ending there), one it
# lacks (an empty name too) is a usage error naming every place there is.
run --headless --at odr "$issue"
expect "--at odr" 0 ""
printf 'shot %s\n' "$work/at.png" >"$work/at.txt"
run --at zab:1 --script "$work/at.txt" "$issue"
expect "--at before a script" 0 ""
[ -s "$work/at.png" ] || fail "--at before a script: the script's shot was not taken"
printf 'at main\n' >"$work/at.txt"
run --at zab:1 --script "$work/at.txt" "$issue"
expect "--at and a script's at" 64 "$work/at.txt:1: 'at' goes only as the script's first step, before any other"
for place in odr:2 main/6 nowhere ''; do
  run --headless --at "$place" "$issue"
  expect "--at $place" 64
  case "$err" in "velmira: --at: no place '$place' in this issue; there are main/1-5,"*"odr:1-1,"*) ;;
    *) fail "--at $place: message '$err'" ;; esac
done

# Below the heap that shows every picture: one warning, then the run as asked;
# below the heap the magazine needs to start, its runtime error 203 at once.
run --heap 15 --headless "$issue"
[ "$status" -eq 203 ] || fail "--heap 15: status $status, want 203 ($err)"
case "$out" in "Runtime error 203 at "*) ;; *) fail "--heap 15 printed '$out'" ;; esac
run --heap 16 --headless "$issue"
expect "--heap 16" 0 \
  "velmira: warning: --heap 16 is too small to show every picture; 32 is the smallest that shows them all"
run --heap 31 --headless "$issue"
expect "--heap 31" 0 \
  "velmira: warning: --heap 31 is too small to show every picture; 32 is the smallest that shows them all"
run --heap 32 --headless "$issue"
expect "--heap 32" 0 ""

# A settings file that --config names must be there; headless runs read none.
run --config "$work/no-such.conf" "$issue"
expect "missing --config" 64 \
  "velmira: --config: cannot read '$work/no-such.conf': cannot open (No such file or directory)"
run --config "$work/no-such.conf" --headless "$issue"
expect "--config when headless" 0 ""

run --headless "$work/no-such-issue"
expect "missing ISSUE_DIR" 64 "velmira: ISSUE_DIR '$work/no-such-issue' does not exist"
# One of an issue's files reads its folder, as when a file manager opens
# one; its folder is then checked as any other; any other file is refused.
run --headless "$issue/odr.vel"
expect "file in an issue folder" 0 ""
(cd "$issue" && "$velmira" --headless file002.dat >"$work/out" 2>"$work/err" </dev/null)
status=$? err=$(cat "$work/err")
expect "file in the current folder" 0 ""
mkdir "$work/lone"
cp "$issue/odr.vel" "$work/lone/ODR.VEL"
run --headless "$work/lone/ODR.VEL"
case "$err" in *"$work/lone/file001.dat: missing"*) ;; *) fail "lone article: '$err'" ;; esac
cp "$issue/odr.vel" "$work/notes.txt"
run --headless "$work/notes.txt"
expect "file outside an issue" 64 "velmira: ISSUE_DIR '$work/notes.txt' is not a folder, nor one \
of an issue's files (file001.dat, file002.dat, the nine .vel files)"
run --script "$work/no-such-script" "$issue"
expect "missing script" 64 \
  "velmira: --script: cannot read '$work/no-such-script': No such file or directory"

printf 'idle\n# fine so far\njump 3\nquit\n' >"$work/bad.script"
run --script "$work/bad.script" "$issue"
expect "malformed script" 64 "$work/bad.script:3: unknown step 'jump'"
status=0
err=$(printf 'idle\nwait 2\n' | "$velmira" --script - "$issue" 2>&1 >/dev/null) || status=$?
expect "malformed script on standard input" 64 "<stdin>:2: 'wait' needs a time like 250ms, 2s, 1.5s or 10min"

printf 'idle\nkey down\nidle\nquit\nkey enter\n' >"$work/quit.script"
run --script "$work/quit.script" "$issue"
expect "quit" 0 ""
[ -z "$out" ] && [ ! -s "$work/out" ] || fail "quit wrote '$out'"

run --headless "$issue"
expect "--headless" 0 ""
[ ! -s "$work/out" ] || fail "--headless wrote '$out'"

printf 'idle\nshot %s\n' "$work/missing/shot.png" >"$work/shot.script"
run --script "$work/shot.script" "$issue"
expect "unwritable shot" 1 \
  "$work/shot.script:2: cannot write $work/missing/shot.png: No such file or directory"

# Shots, video memory and captures onto a device node write it in place and
# leave it there when the write fails; a link's target keeps its mode.
if [ "$(id -u)" -eq 0 ]; then
  mknod "$work/full" c 1 7
  for step in "shot $work/full" "vram $work/full" "record $work/full.gif"; do
    [ "$step" = "record $work/full.gif" ] && ln -sf full "$work/full.gif"
    printf 'idle\n%s\nwait 1s\n' "$step" >"$work/full.script"
    run --script "$work/full.script" "$issue"
    expect "$step" 1
    grep -qF "cannot write $work/full: No space left on device" <<<"$err" ||
      fail "$step: stderr '$err'"
    [ -c "$work/full" ] || fail "$step removed the device node"
  done
fi
touch "$work/private.gif" && chmod 600 "$work/private.gif" && ln -s private.gif "$work/plink.gif"
printf 'idle\nrecord %s\nwait 100ms\n' "$work/plink.gif" >"$work/plink.script"
run --script "$work/plink.script" "$issue"
expect "record through a link" 0 ""
[ -L "$work/plink.gif" ] && [ "$(stat -c %a "$work/private.gif")" = 600 ] ||
  fail "record through a link replaced the link or lost the target's mode 0600"
[ -s "$work/private.gif" ] || fail "record through a link did not write its target"

# A pipe in place of one of the files is named and refused, never waited on,
# by the check before the run and by the program's own open.
make_issue "$work/piped"
rm "$work/piped/odr.vel" && mkfifo "$work/piped/odr.vel"
printf 'idle\nkey down\nkey down\nkey enter\nidle\nquit\n' >"$work/odr.script"
timeout 10 "$velmira" --script "$work/odr.script" "$work/piped" >"$work/out" 2>"$work/err" </dev/null
status=$?
err=$(cat "$work/err")
grep -qF "velmira: $work/piped/odr.vel: is a pipe, not a file" <<<"$err" ||
  fail "a pipe in an issue file's place: status $status, stderr '$err'"

# A script from a pipe runs each step as its line arrives: the shot is there
# while the pipe is still open, and quit ends the run without its end.
rm -f "$work/early.png"
{
  printf 'idle\nshot %s\n' "$work/early.png"
  timeout 10 bash -c "until [ -s '$work/early.png' ]; do sleep 0.1; done" &&
    echo seen >"$work/early.seen"
  printf 'quit\n'
  sleep 20
} | timeout 10 "$velmira" --script - "$issue" >/dev/null 2>"$work/err"
status=$?
[ "$status" -eq 0 ] || fail "streamed quit: status $status ($(cat "$work/err"))"
[ -e "$work/early.seen" ] || fail "the shot was not made as its line arrived"
# A malformed line ends the run there, after the steps before it ran.
rm -f "$work/before.png"
err=$(printf 'idle\nshot %s\nbogus\n' "$work/before.png" |
  timeout 10 "$velmira" --script - "$issue" 2>&1 >/dev/null)
status=$?
expect "malformed streamed line" 64 "<stdin>:3: unknown step 'bogus'"
[ -s "$work/before.png" ] || fail "the steps before a malformed streamed line did not run"
# Lines over 4096 bytes, endless input and NUL in a file name are refused.
err=$(head -c 100000000 /dev/zero | timeout 10 "$velmira" --script - "$issue" 2>&1 >/dev/null)
status=$?
expect "a line of zeros" 64 "<stdin>:1: the line is longer than 4096 bytes"
printf 'idle\nshot a\0b.png\n' >"$work/nul.script"
err=$(cd "$work" && "$velmira" --script nul.script "$issue" 2>&1 >/dev/null)
status=$?
expect "NUL in a file name" 64 "nul.script:2: the file name holds a NUL byte"
[ -e "$work/a" ] && fail "a shot named up to the NUL was written"
head -c $((16 * 1024 * 1024 + 1)) /dev/zero >"$work/huge.script"
run --script "$work/huge.script" "$issue"
expect "a script file above 16 MiB" 64 \
  "velmira: --script '$work/huge.script': 16777217 bytes; a script file may hold 16 MiB at most"
rm "$work/huge.script"

# SIGTERM while a line is awaited ends the run as its end does: the capture
# running is saved, nothing temporary left, status 128 + 15. A file size
# limit is a write error in words, not a kill.
mkfifo "$work/steps.fifo"
(cd "$work" && exec "$velmira" --script steps.fifo "$issue" >/dev/null 2>"$work/err") &
pid=$!
exec 3>"$work/steps.fifo"
printf 'idle\nrecord %s\nwait 1s\n' "$work/term.gif" >&3
timeout 10 bash -c "until ls '$work'/term.gif.*.tmp >/dev/null 2>&1; do sleep 0.1; done" ||
  fail "the capture did not start"
kill -TERM "$pid"
timeout 10 bash -c "while kill -0 $pid 2>/dev/null; do sleep 0.1; done" || kill -KILL "$pid"
wait "$pid"
status=$?
exec 3>&-
[ "$status" -eq 143 ] || fail "SIGTERM while a line is awaited: status $status ($(cat "$work/err"))"
[ "$(head -c 6 "$work/term.gif" 2>/dev/null)" = GIF89a ] || fail "SIGTERM did not save the capture"
ls "$work"/*.tmp >/dev/null 2>&1 && fail "SIGTERM left $(ls "$work"/*.tmp)"
# So does SIGTERM while the script's pipe still waits for its writer.
mkfifo "$work/unwritten.fifo"
"$velmira" --script "$work/unwritten.fifo" "$issue" >/dev/null 2>"$work/err" &
pid=$!
sleep 0.5
kill -TERM "$pid"
wait "$pid"
status=$?
[ "$status" -eq 143 ] || fail "SIGTERM before the script's writer came: status $status ($(cat "$work/err"))"
# A reader of the output that quits fails that step in words; the capture
# running is finished and kept, nothing temporary left.
printf 'idle\nrecord %s\nwait 1s\nvram -\nwait 1s\n' "$work/pipe.gif" >"$work/pipe.script"
"$velmira" --script "$work/pipe.script" "$issue" 2>"$work/err" | head -c 10 >/dev/null
status=${PIPESTATUS[0]}
err=$(cat "$work/err")
expect "vram into a pipe whose reader quits" 1 \
  "$work/pipe.script:4: cannot write standard output: Broken pipe"
[ "$(head -c 6 "$work/pipe.gif" 2>/dev/null)" = GIF89a ] || fail "a broken pipe lost the capture"
ls "$work"/*.tmp >/dev/null 2>&1 && fail "a broken pipe left $(ls "$work"/*.tmp)"
echo earlier >"$work/big.vram"
printf 'idle\nvram %s\n' "$work/big.vram" >"$work/big.script"
err=$(ulimit -f 16 && "$velmira" --script "$work/big.script" "$issue" 2>&1 >/dev/null)
status=$?
expect "vram over the file size limit" 1 \
  "$work/big.script:2: cannot write $work/big.vram: File too large"
[ "$(cat "$work/big.vram")" = earlier ] || fail "a failed vram write changed the file it replaces"
ls "$work"/*.tmp >/dev/null 2>&1 && fail "the file size limit left $(ls "$work"/*.tmp)"

# The exit entry is the fifth of the main menu.
{
  echo idle
  for _ in 1 2 3 4; do printf 'key down\nidle\n'; done
  printf 'key enter\nidle\n'
} >"$work/exit.script"
run --script "$work/exit.script" "$issue"
expect "exit entry" 0 ""
printf "\r\n\r\n'Velmira #1' Luty'95" >"$work/expected"
cmp -s "$work/out" "$work/expected" || fail "exit entry wrote $(od -c "$work/out" | head -3)"
# On a terminal the line is then ended, as the DOS prompt began on a new line.
script -qec "'$velmira' --script '$work/exit.script' '$issue'" /dev/null >"$work/tty" </dev/null
# (The terminal itself turns each line feed into CR LF.)
printf "\n\n'Velmira #1' Luty'95\n" >"$work/expected"
tr -d '\r' <"$work/tty" | cmp -s - "$work/expected" ||
  fail "exit entry on a terminal wrote $(od -c "$work/tty" | head -3)"

# An issue.ini gives the line at the exit, UTF-8 as written; a bad line is
# named on stderr and keeps the sample's value, an unknown key is a warning.
printf 'farewell = Do zobaczenia w marcu! \xe2\x80\x94 Redakcja\n[titles]\nmk2 =\nsize = 3\n' \
  >"$issue/issue.ini"
run --script "$work/exit.script" "$issue"
expect "issue.ini" 0 "velmira: $issue/issue.ini:3: [titles] mk2: no value; \"MK II\" is kept
velmira: $issue/issue.ini:4: warning: unknown key 'size' in [titles] (known: mk2 fif tim mnt lis \
zab dow odr now)"
printf '\r\n\r\nDo zobaczenia w marcu! \xe2\x80\x94 Redakcja' >"$work/expected"
cmp -s "$work/out" "$work/expected" || fail "issue.ini's farewell: $(od -c "$work/out" | head -3)"
rm "$issue/issue.ini"

# A folder with none of the issue's files is refused before the machine starts.
mkdir "$work/empty"
touch "$work/empty/readme.txt"
run --headless "$work/empty"
expect "empty folder" 64 "velmira: '$work/empty' is not an issue folder: an issue holds \
file001.dat, file002.dat and the articles mk2.vel fif.vel tim.vel mnt.vel lis.vel zab.vel dow.vel \
odr.vel now.vel; this folder holds none of them"
[ ! -s "$work/out" ] || fail "empty folder wrote '$out'"

# A folder of an issue's sources is refused as well, with the command that
# builds them: one with only its issue.ini, one with only a picture's
# source, and the sources velmira-issue new makes; once built, the issue
# folder in it runs.
not_an_issue="is not an issue folder: an issue holds file001.dat, file002.dat and the articles \
mk2.vel fif.vel tim.vel mnt.vel lis.vel zab.vel dow.vel odr.vel now.vel; this folder holds none of them"
mkdir -p "$work/ini-only" "$work/art-only/art"
printf 'name = Numer 2\n' >"$work/ini-only/issue.ini"
touch "$work/art-only/art/file002.png"
"$VELMIRA_BINARY_DIR/tools/issue/velmira-issue" new "$work/sources" >/dev/null ||
  fail "velmira-issue new failed"
for folder in ini-only art-only sources; do
  run --headless "$work/$folder"
  expect "$folder" 64 "velmira: '$work/$folder' $not_an_issue; it looks like an issue's sources: \
velmira-issue build '$work/$folder' builds them into the issue folder '$work/$folder/issue'"
done
"$VELMIRA_BINARY_DIR/tools/issue/velmira-issue" build "$work/sources" >/dev/null ||
  fail "velmira-issue build failed"
run --script "$work/exit.script" "$work/sources/issue"
expect "the built sources" 0 ""
[ -z "$err" ] || fail "the built sources said '$err'"

# Entry 3 opens odr.vel; without it the program ends with runtime error 2,
# after the problems of the issue and before a line saying what went wrong.
rm "$issue/odr.vel"
printf '123456789' >>"$issue/now.vel"
run --headless "$issue"
expect "damaged issue" 0 "velmira: $issue/odr.vel: missing
velmira: $issue/now.vel: 9 bytes after the last whole record"
printf 'idle\nkey down\nidle\nkey down\nidle\nkey enter\nidle\nquit\n' >"$work/article.script"
run --script "$work/article.script" "$issue"
expect "missing article" 2 "velmira: $issue/odr.vel: missing
velmira: $issue/now.vel: 9 bytes after the last whole record
velmira: cannot open 'odr.vel' in $issue: no such file (runtime error 2)"
report=$'^Runtime error 002 at [0-9A-F]{4}:[0-9A-F]{4}\\.\r$'
[[ "$out" =~ $report ]] || fail "missing article wrote $(od -c "$work/out" | head -3)"

# Issue files of any size are checked without being held whole: a picture
# and an article cut to 3 GB are named, under a memory limit far below that.
make_issue "$work/huge"
truncate -s 3G "$work/huge/file002.dat" "$work/huge/odr.vel"
huge_problems="$work/huge/file002.dat: 3221225472 bytes; a picture file is 64003 bytes
$work/huge/odr.vel: 63161283 lines; an article holds at most 1980 (99 pages)
$work/huge/odr.vel: 39 bytes after the last whole record"
# (AddressSanitizer reserves more address space than that limit, and refuses
# an allocation of gigabytes by itself.)
memory_limit="ulimit -v 1000000"
ldd "$velmira" | grep -q libasan && memory_limit=true
err=$($memory_limit && "$velmira" --headless "$work/huge" 2>&1 >/dev/null)
status=$?
expect "issue files of 3 GB" 0 "$(sed 's/^/velmira: /' <<<"$huge_problems")"
err=$($memory_limit && "$VELMIRA_BINARY_DIR/tools/check/velmira-check" "$work/huge" 2>&1)
status=$?
expect "velmira-check of issue files of 3 GB" 1 "$huge_problems"
rm -r "$work/huge"

# Without ISSUE_DIR: the sample issue next to the program, build or install tree.
mkdir -p "$work/tree/bin" "$work/tree/share/velmira/issue"
cp "$velmira" "$work/tree/bin/velmira"
velmira="$work/tree/bin/velmira"
run --headless
expect "no sample issue" 64 \
  "velmira: no sample issue found next to the program; give the folder of an issue: velmira ISSUE_DIR"
make_issue "$work/tree/share/velmira/issue"
run --headless
expect "sample issue in the install tree" 0 ""
make_issue "$work/tree/issue"
mv "$work/tree/issue/file001.dat" "$work/tree/issue/FILE001.DAT"
rm -r "$work/tree/share"
run --headless
expect "sample issue in the build tree, upper-case names" 0 ""

finish "velmira command"

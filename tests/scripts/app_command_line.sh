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
[ "$out" = "velmira 1.0.0" ] || fail "--version printed '$out'"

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

# Below the heap that shows every picture: one warning, then the run as asked.
run --heap 31 --headless "$issue"
expect "--heap 31" 0 \
  "velmira: warning: --heap 31 is too small to show every picture; 32 is the smallest that shows them all"
run --heap 32 --headless "$issue"
expect "--heap 32" 0 ""

# A settings file that --config names must be there; headless runs read none.
run --config "$work/no-such.conf" "$issue"
expect "missing --config" 64 \
  "velmira: --config: cannot read '$work/no-such.conf': No such file or directory"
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

# A folder with none of the issue's files is refused before the machine starts.
mkdir "$work/empty"
touch "$work/empty/readme.txt"
run --headless "$work/empty"
expect "empty folder" 64 "velmira: '$work/empty' is not an issue folder: an issue holds \
file001.dat, file002.dat and the articles mk2.vel fif.vel tim.vel mnt.vel lis.vel zab.vel dow.vel \
odr.vel now.vel; this folder holds none of them"
[ ! -s "$work/out" ] || fail "empty folder wrote '$out'"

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

#!/usr/bin/env bash
# velmira-issue build and edition replace only what they made: an output
# that holds the sources, the current folder, or files the tool did not
# write is refused with the files named and left as it was; an earlier
# output is known by its record; a link is written through; a stop signal
# removes the half-made folder, and ends a preview whose build waits.
set -uo pipefail
bin=$VELMIRA_BINARY_DIR
tool="$bin/tools/issue/velmira-issue"
source "$(dirname "$0")/support/checks.sh"
make_work
cd "$work"
source "$(dirname "$0")/support/issue_tool_run.sh"

# new_folders: the half-made folders left anywhere under work.
new_folders() { find "$work" -name '.*.new-*'; }

"$tool" new src >/dev/null || fail "new failed"

# The sources moved into the output they were built into.
run build src out
expect "first build" 0
mv src out/src
run build out/src out
expect "a build into the folder that holds its sources" 1
case "$err" in *"out: holds the sources"*) ;; *) fail "holding the sources said: $err" ;; esac
[ -f out/src/articles/mk2.txt ] && [ -f out/src/issue.ini ] || fail "the sources were lost"
run build out/src out/src
expect "a build over its own sources" 1
[ -f out/src/articles/mk2.txt ] || fail "a build over its sources lost them"
mv out/src src

# Files the tool did not write, beside an earlier build and an earlier
# edition: named, kept, and the output left as it was.
echo mine >out/notes.txt
mkdir out/drafts && echo draft >out/drafts/a.txt
cp out/mk2.vel mk2.before
echo 'Linia dopisana.' >>src/articles/mk2.txt
run build src out
expect "a build over files it did not write" 1
case "$err" in *"out: holds files velmira-issue did not write: drafts/a.txt, notes.txt"*) ;;
  *) fail "files of the user's said: $err" ;; esac
[ "$(cat out/notes.txt)" = mine ] && [ "$(cat out/drafts/a.txt)" = draft ] || fail "the user's files changed"
cmp -s out/mk2.vel mk2.before || fail "a refused build changed the earlier one"
rm -r out/notes.txt out/drafts

run edition "$bin/issue" site
expect "edition" 0
echo mine >site/notes.txt
run edition "$bin/issue" site
expect "an edition over a note of the user's" 1
case "$err" in *"site: holds files velmira-issue did not write: notes.txt"*) ;; *) fail "edition's refusal said: $err" ;; esac
[ "$(cat site/notes.txt)" = mine ] && [ -f site/index.html ] || fail "a refused edition changed its folder"
rm site/notes.txt
run edition "$bin/issue" site
expect "an edition over an earlier one" 0

# A folder is an earlier output by its record, not by a file's name.
mkdir fake && echo '{}' >fake/edition.json
run edition "$bin/issue" fake
expect "an edition over a folder with an edition.json of its own" 1
[ "$(cat fake/edition.json)" = '{}' ] || fail "a folder that is no edition was replaced"
mkdir fake2 && touch fake2/index.json fake2/mk2.vel
run build src fake2
expect "a build over a folder with an issue's file names" 1
[ -f fake2/index.json ] || fail "a folder that is no build was replaced"
mkdir fake3 && touch fake3/.velmira-issue-build fake3/mk2.vel
run build src fake3
expect "a build over a folder with an empty record" 1
[ -f fake3/mk2.vel ] && [ ! -s fake3/mk2.vel ] || fail "a folder with an empty record was replaced"

# The edition's output holding its issue.
cp -r "$bin/issue" site/issue-copy
run edition site/issue-copy site
expect "an edition into the folder that holds its issue" 1
[ -f site/issue-copy/mk2.vel ] || fail "the edition's issue was lost"
rm -r site/issue-copy

# Into the current folder: refused before any work.
mkdir here && cd here
"$tool" build ../src . >../stdout 2>../stderr
status=$?
cd ..
[ "$status" -eq 1 ] || fail "build into .: status $status"
case "$(cat stderr)" in *".: the current folder"*) ;; *) fail "build into . said: $(cat stderr)" ;; esac
[ -z "$(ls -A here)" ] || fail "build into . wrote: $(ls -A here)"
(cd here && "$tool" edition "$bin/issue" . >../stdout 2>../stderr)
status=$?
[ "$status" -eq 1 ] || fail "edition into .: status $status"
[ -z "$(ls -A here)" ] && [ -z "$(ls -A . | grep '^\.here')" ] || fail "edition into . left files"

# A link to an earlier output: the target is replaced, the link kept.
run build src target
expect "build into the link's target" 0
ln -s target link
echo 'Jeszcze jedna linia.' >>src/articles/fif.txt
run build src link
expect "build through a link" 0
[ -L link ] || fail "the link was replaced by a folder"
"$bin/tools/article/velmira-article" to-txt target/fif.vel fif.txt 2>/dev/null
grep -q 'JESZCZE JEDNA LINIA.' fif.txt || fail "the link's target keeps the old build"
ln -s site site-link
run edition "$bin/issue" site-link
expect "edition through a link" 0
[ -L site-link ] && [ -f site/index.html ] || fail "edition through a link did not write its target"
[ -z "$(new_folders)" ] || fail "half-made folders left: $(new_folders)"

# A stop signal while a build waits on a source (a pipe that a writer holds
# open) or while velmira shoots an edition: the new folder goes, the status
# is 128 + the signal.
stop_while_waiting() {  # signal number
  rm -f src/articles/mnt.txt && mkfifo src/articles/mnt.txt
  sleep 30 >src/articles/mnt.txt &
  local writer=$!
  "$tool" build src out >/dev/null 2>&1 &
  local pid=$!
  for _ in $(seq 100); do [ -n "$(ls -A . | grep '^\.out\.new-')" ] && break; sleep 0.05; done
  [ -n "$(ls -A . | grep '^\.out\.new-')" ] || fail "SIG$1: the build made no new folder"
  sleep 0.1
  kill -"$1" "$pid"
  wait "$pid"
  local got=$?
  kill "$writer" 2>/dev/null
  wait "$writer" 2>/dev/null
  [ "$got" -eq $((128 + $2)) ] || fail "build stopped by SIG$1: status $got, want $((128 + $2))"
  [ -z "$(new_folders)" ] || fail "build stopped by SIG$1 left $(new_folders)"
  [ -f out/mk2.vel ] || fail "build stopped by SIG$1 lost the earlier build"
}
stop_while_waiting TERM 15
stop_while_waiting INT 2
stop_while_waiting HUP 1

"$tool" edition "$bin/issue" shots >/dev/null 2>&1 &
pid=$!
velmira_pid=""
for _ in $(seq 200); do
  velmira_pid=$(pgrep -P "$pid" || true)
  [ -n "$velmira_pid" ] && break
  sleep 0.01
done
[ -n "$velmira_pid" ] || fail "the edition started no velmira"
kill -TERM "$pid"
wait "$pid"
got=$?
[ "$got" -eq 143 ] || fail "edition stopped by SIGTERM: status $got"
sleep 0.2
[ -z "$(new_folders)" ] || fail "edition stopped by SIGTERM left $(new_folders)"
[ -n "$velmira_pid" ] && kill -0 "$velmira_pid" 2>/dev/null && fail "velmira outlived the stopped edition"

# A preview whose first build waits on the pipe ends on the first signal and
# removes its folder.
export TMPDIR="$work/tmp"
mkdir "$TMPDIR"
sleep 30 >src/articles/mnt.txt &
writer=$!
"$tool" preview src >/dev/null 2>&1 &
pid=$!
for _ in $(seq 100); do [ -n "$(ls -A "$TMPDIR")" ] && break; sleep 0.05; done
sleep 0.2
kill -TERM "$pid"
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then
  fail "the preview did not end on the first signal"
  kill -KILL "$pid"
fi
wait "$pid"
got=$?
kill "$writer" 2>/dev/null
[ "$got" -eq 143 ] || fail "preview stopped by SIGTERM: status $got"
[ -z "$(ls -A "$TMPDIR")" ] || fail "the preview left $(ls -A "$TMPDIR")"

finish issue_outputs

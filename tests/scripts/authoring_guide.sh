#!/usr/bin/env bash
# The authoring guide's commands, run as a reader would: once in a build
# tree and once with an installed copy. Each ends with a checked issue
# holding the guide's one-article change, and the screens it shoots.
set -uo pipefail
guide="$VELMIRA_SOURCE_DIR/docs/authoring.md"
source "$(dirname "$0")/support/checks.sh"
make_work

# The shell blocks after a "<!-- guide: KIND -->" line, for KIND.
blocks() {
  awk -v kind="$1" '
    $0 == "<!-- guide: " kind " -->" { take = 1; next }
    take && /^```sh$/ { inside = 1; next }
    inside && /^```$/ { inside = 0; take = 0; next }
    inside { print }
  ' "$guide"
}

[ -n "$(blocks build)" ] && [ -n "$(blocks installed)" ] && [ -n "$(blocks both)" ] ||
  fail "the guide has lost its build, installed or common commands"

# A build tree: the top of a source tree, with the build beside the sources.
mkdir -p "$work/tree/build"
ln -s "$VELMIRA_BINARY_DIR" "$work/tree/build/release"
cp -r "$VELMIRA_SOURCE_DIR/issue" "$work/tree/issue"
# An installed copy, in a prefix of its own.
cmake --install "$VELMIRA_BINARY_DIR" --prefix "$work/prefix" >/dev/null ||
  fail "cmake --install failed"
mkdir -p "$work/installed"

# The reader's own folder name, here one with a space, in place of the guide's.
own="Velmira 2"
grep -q '^src=numer-2$' <<<"$(blocks both)" || fail "the guide names no source folder of its own"
for kind in build installed; do
  case $kind in
    build) start=$work/tree folder="$work/$own" ;;
    installed) start=$work/installed folder="$work/installed/$own" ;;
  esac
  script=$(blocks "$kind" | sed "s|^prefix=/usr$|prefix=$work/prefix|"
    blocks both | sed "s|^src=numer-2$|src='$own'|")
  output=$(cd "$start" && bash -euo pipefail -c "$script" 2>&1) ||
    fail "$kind: the guide's commands failed: $output"
  grep -qF "issue: ok, 11 files made (11 converted, 0 unchanged), issue.ini copied" <<<"$output" ||
    fail "$kind: the build did not pass: $output"
  case "$output" in *"'Velmira #2' Marzec'95"*) ;; *) fail "$kind: no farewell at the exit: $output" ;; esac
  for shot in menu.png editorial-3.png maps/file001-map.png maps/file002-template.png \
    www/index.html www/pictures/odr-3.png www/contact.png; do
    [ -s "$folder/$shot" ] || fail "$kind: $shot was not written"
  done
  "$VELMIRA_BINARY_DIR/tools/article/velmira-article" to-txt "$folder/issue/odr.vel" \
    "$work/odr-$kind.txt" || fail "$kind: odr.vel does not read back"
  grep -qF 'NOWY NUMER "VELMIRY" - JUŻ WKRÓTCE...' "$work/odr-$kind.txt" ||
    fail "$kind: the added line is not in the editorial"
  cmp -s "$folder/issue.ini" "$folder/issue/issue.ini" || fail "$kind: issue.ini was not copied"
  # Everything else is the sample issue as it was.
  for name in file001.dat file002.dat mk2.vel fif.vel tim.vel mnt.vel lis.vel zab.vel dow.vel \
    now.vel; do
    cmp -s "$folder/issue/$name" "$VELMIRA_BINARY_DIR/issue/$name" ||
      fail "$kind: issue/$name differs from the sample issue's"
  done
done
[ -z "$(cd "$work/tree" && ls -d art articles issue.ini maps "$own" 2>/dev/null)" ] ||
  fail "the guide's build-tree commands wrote into the source tree"
cmp -s "$work/$own/editorial-3.png" "$work/installed/$own/editorial-3.png" ||
  fail "the build tree and the installed copy show different editorials"
cmp -s "$work/$own/editorial-3.png" "$work/$own/www/pictures/odr-3.png" ||
  fail "the web edition's editorial page 3 is not the headless shot of it"
diff -r "$work/$own/www" "$work/installed/$own/www" >/dev/null ||
  fail "the build tree and the installed copy make different web editions"

finish "authoring guide"

#!/usr/bin/env bash
# Usage: package_test.sh BUILD_DIR
# Checks the Debian package that scripts/package.sh left in BUILD_DIR: lintian
# finds no errors; installed, the programs run (the reader reads its sample
# issue headless and shows what the build's own reader shows), the menu entry,
# the metainfo, the icons and the manual pages are in place and valid; removed,
# the machine is as it was. As root the package is installed with apt-get;
# otherwise (or when velmira is installed already) it is unpacked into a
# temporary folder and the same checks run there.
set -uo pipefail
build=$(cd "${1:?usage: package_test.sh BUILD_DIR}" && pwd)
shopt -s nullglob
debs=("$build"/velmira_*.deb)
[ ${#debs[@]} -eq 1 ] || { echo "want one velmira_*.deb in $build, found ${#debs[@]}" >&2; exit 1; }
deb=${debs[0]}
version=$(dpkg-deb -f "$deb" Version)
work=$(mktemp -d)
chmod 755 "$work"  # apt reads the package as its own unprivileged user
installed=""
source "$(dirname "$0")/../scripts/support/checks.sh"

# The machine's packages, one "name version status" a line.
package_list() {
  dpkg-query -W -f '${binary:Package} ${Version} ${db:Status-Abbrev}\n' | sort
}

remove_package() {
  [ -n "$installed" ] || return 0
  installed=""
  local added
  added=$(comm -13 "$work/before" <(package_list) | cut -d' ' -f1)
  # shellcheck disable=SC2086
  DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq $added >"$work/apt-purge.log" 2>&1 ||
    { cat "$work/apt-purge.log" >&2; fail "apt-get purge $added"; }
  package_list >"$work/after"
  if cmp -s "$work/before" "$work/after"; then
    echo "removed: the machine's packages are as they were"
  else
    fail "the machine's packages differ after the removal: $(diff "$work/before" "$work/after" | tr '\n' ' ')"
  fi
  [ ! -e /usr/bin/velmira ] && [ ! -e /usr/share/velmira ] ||
    fail "files of the package are left after the removal"
}

cleanup() {
  remove_package
  rm -rf "$work"
}
trap cleanup EXIT

# lintian: errors fail the test, warnings are shown.
if command -v lintian >/dev/null; then
  lintian --no-tag-display-limit "$deb" >"$work/lintian" 2>/dev/null
  grep -v '^[NIP]:' "$work/lintian" >&2
  if grep -q '^E:' "$work/lintian"; then
    fail "lintian reports errors"
  else
    echo "lintian: no errors, $(grep -c '^W:' "$work/lintian") warnings"
  fi
else
  fail "lintian is not installed"
fi

install=no
if [ "$(id -u)" -eq 0 ]; then
  # Held until the end, so that no other installation runs between the
  # snapshot of the machine's packages and the removal.
  exec 8>/tmp/apt.lock
  flock 8
  if dpkg-query -W -f '${Status}' velmira 2>/dev/null | grep -q installed; then
    exec 8>&-
  else
    install=yes
  fi
fi
if [ "$install" = yes ]; then
  mode="installed with apt-get"
  root=""
  package_list >"$work/before"
  installed=yes
  if ! DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >"$work/apt-install.log" 2>&1; then
    cat "$work/apt-install.log" >&2
    fail "apt-get install $deb"
    exit 1
  fi
else
  mode="unpacked with dpkg-deb -x (not root, or velmira installed already)"
  root="$work/root"
  dpkg-deb -x "$deb" "$root" || { fail "dpkg-deb -x $deb"; exit 1; }
fi
echo "package $(basename "$deb"): $mode"
bin="$root/usr/bin"
share="$root/usr/share"
# Where the manual pages and the changelog are read: some minimal systems
# tell dpkg to leave out /usr/share/man and /usr/share/doc (path-exclude), and
# then they are read from the package itself.
docs="$share"
if [ -z "$root" ] && [ ! -e /usr/share/man/man1/velmira.1.gz ]; then
  echo "note: dpkg here leaves out the manual pages (path-exclude); they are read from the package"
  dpkg-deb -x "$deb" "$work/root" || fail "dpkg-deb -x $deb"
  docs="$work/root/usr/share"
fi

# The programs.
out=$("$bin/velmira" --version)
[ "$out" = "velmira $version" ] || fail "velmira --version printed '$out', want 'velmira $version'"
for tool in velmira velmira-pic velmira-article velmira-check velmira-font velmira-issue; do
  "$bin/$tool" --help >"$work/help" 2>&1 || fail "$tool --help: status $?"
  grep -q "Usage: $tool" "$work/help" || fail "$tool --help printed no usage: $(head -3 "$work/help")"
done
out=$("$bin/velmira-check" "$share/velmira/issue") || fail "velmira-check on the sample issue: $out"
# The issue tool starts from the installed sample issue and builds it again.
"$bin/velmira-issue" new "$work/sources" >/dev/null || fail "velmira-issue new: status $?"
"$bin/velmira-issue" build "$work/sources" >/dev/null || fail "velmira-issue build: status $?"
for name in file001.dat file002.dat mk2.vel fif.vel tim.vel mnt.vel lis.vel zab.vel dow.vel odr.vel \
  now.vel; do
  cmp -s "$work/sources/issue/$name" "$share/velmira/issue/$name" ||
    fail "velmira-issue new then build: $name differs from the installed sample's"
done
# Its edition's pictures are the installed reader's own, found beside the tool.
"$bin/velmira-issue" edition "$work/sources/issue" "$work/site" >/dev/null ||
  fail "velmira-issue edition: status $?"
[ -s "$work/site/index.html" ] && [ -s "$work/site/pictures/zab-2.png" ] ||
  fail "velmira-issue edition made no pages"
# The installed shelf template set is whole: a copy of it, with the
# installed edition set as its edition/, makes a shelf of the issue.
mkdir -p "$work/shelf" && cp -r "$work/sources" "$work/shelf/sources"
cp -r "$share/velmira/shelf-templates" "$work/style" && cp -r "$share/velmira/edition-templates" "$work/style/edition"
"$bin/velmira-issue" shelf "$work/shelf" "$work/shelf-site" --templates "$work/style" >/dev/null 2>&1 ||
  fail "velmira-issue shelf --templates with the installed sets: status $?"
[ -s "$work/shelf-site/index.html" ] && [ -s "$work/shelf-site/issues/sources/index.html" ] ||
  fail "velmira-issue shelf with the installed sets made no pages"

# The installed reader on its own sample issue (found from where the program
# is, then named by one of its files) shows what the build's reader shows on
# the build's issue.
cat >"$work/pages.script" <<'SCRIPT'
idle
shot menu.png
key enter
idle
shot section.png
key esc
idle
key down
idle
key down
idle
key enter
idle
shot article.png
quit
SCRIPT
for run in build installed by-file; do
  mkdir -p "$work/$run"
  case $run in
    build) set -- "$build/app/velmira" --script "$work/pages.script" "$build/issue" ;;
    installed) set -- "$bin/velmira" --script "$work/pages.script" ;;
    by-file) set -- "$bin/velmira" --script "$work/pages.script" "$share/velmira/issue/odr.vel" ;;
  esac
  (cd "$work/$run" && "$@" >out 2>err) || fail "$run reader: status $? ($(cat "$work/$run/err"))"
done
for shot in menu section article; do
  [ -s "$work/build/$shot.png" ] || fail "the build's reader took no $shot.png"
  for run in installed by-file; do
    cmp -s "$work/build/$shot.png" "$work/$run/$shot.png" ||
      fail "$run reader: $shot.png differs from the build's"
  done
done
cmp -s "$work/build/menu.png" "$work/build/section.png" && fail "enter did not leave the main menu"

# The menu entry names the installed reader, and its icon is there at every
# size.
mapfile -t entry < <(dpkg-deb -c "$deb" | grep -o 'usr/share/applications/.*\.desktop$' | sed "s|^|$root/|")
if [ ${#entry[@]} -ne 1 ]; then
  fail "want one menu entry in the package, found ${#entry[@]}"
else
  desktop-file-validate "${entry[0]}" || fail "desktop-file-validate $(basename "${entry[0]}")"
  exec_line=$(grep '^Exec=' "${entry[0]}")
  [ "$exec_line" = "Exec=velmira %f" ] || fail "menu entry: '$exec_line'"
  [ -x "$bin/velmira" ] || fail "the entry's command velmira is not in $bin"
  icon=$(sed -n 's/^Icon=//p' "${entry[0]}")
  id=$(basename "${entry[0]}" .desktop)
  [ "$icon" = "$id" ] || fail "menu entry: icon '$icon', want '$id'"
  [ -s "$share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no scalable icon $icon.svg"
  for size in 16 22 24 32 48 64 128 256; do
    png="$share/icons/hicolor/${size}x$size/apps/$icon.png"
    got=$(identify -format '%wx%h' "$png" 2>&1) || got="unreadable"
    [ "$got" = "${size}x$size" ] || fail "icon ${size}x$size: $got"
  done
  appstreamcli validate --no-net --no-color "$share/metainfo/$id.metainfo.xml" >"$work/appstream" 2>&1 ||
    { cat "$work/appstream" >&2; fail "appstreamcli validate $id.metainfo.xml"; }
  grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$share/metainfo/$id.metainfo.xml" ||
    fail "the metainfo does not launch $id.desktop"
  grep -q "<release version=\"$version\"" "$share/metainfo/$id.metainfo.xml" ||
    fail "the metainfo has no release $version"
fi

# Every version has its entry in the changelog, and the article files are a
# file type the desktop knows.
top_entry=$(zcat "$docs/doc/velmira/changelog.gz" | head -1)
case "$top_entry" in "velmira ($version) "*) ;; *) fail "changelog begins '$top_entry', not version $version" ;; esac
# The authoring guide's links lead to files of the package.
guide="$docs/doc/velmira/authoring.md"
if [ -s "$guide" ]; then
  for link in $(grep -oE '\]\([^):]+\)' "$guide" | sed 's/^](//; s/)$//' | sort -u); do
    [ -e "$docs/doc/velmira/$link" ] || fail "authoring.md links to $link, which the package lacks"
  done
else
  fail "no authoring guide in $docs/doc/velmira"
fi
[ -s "$docs/doc/velmira/README.md" ] || fail "no README.md in $docs/doc/velmira"
# The window's console font comes from a package the reader depends on.
dpkg-deb -f "$deb" Depends | grep -qw console-setup-linux ||
  fail "the package does not depend on console-setup-linux: $(dpkg-deb -f "$deb" Depends)"
mkdir -p "$work/mime/packages"
cp "$share"/mime/packages/*.xml "$work/mime/packages/"
update-mime-database "$work/mime" 2>"$work/mime.log" || fail "update-mime-database: $(cat "$work/mime.log")"
[ -s "$work/mime/application/x-velmira-article.xml" ] || fail "no file type application/x-velmira-article"
grep -q '^application/x-velmira-article:\*\.vel$' "$work/mime/globs" 2>/dev/null ||
  fail "the file type does not match *.vel"

# The manual pages render without a warning (as lintian renders them), and as
# installed, "man velmira" finds the reader's.
for tool in velmira velmira-pic velmira-article velmira-check velmira-font velmira-issue; do
  page="$docs/man/man1/$tool.1.gz"
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null) ||
    fail "man -l $tool.1.gz: status $?"
  [ -z "$warnings" ] || fail "man -l $tool.1.gz: $warnings"
done
# The Polish page too, and the catalogues of the host texts.
contents=$(dpkg-deb -c "$deb")
for path in usr/share/locale/pl/LC_MESSAGES/velmira.mo usr/share/man/pl/man1/velmira.1.gz; do
  grep -q " \./$path\$" <<<"$contents" || fail "the package has no /$path"
done
page="$docs/man/pl/man1/velmira.1.gz"
warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null) ||
  fail "man -l pl/velmira.1.gz: status $?"
[ -z "$warnings" ] || fail "man -l pl/velmira.1.gz: $warnings"
out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>&1 | head -5)
case "$out" in *"czytnik magazynu"*) ;; *) fail "man -l pl/velmira.1.gz is not Polish: $out" ;; esac
if [ -z "$root" ]; then
  if [ "$docs" = "$share" ]; then
    out=$(MANWIDTH=80 man velmira 2>&1 | head -5)
    case "$out" in *"velmira - read"*) ;; *) fail "man velmira: $out" ;; esac
    out=$(env -u LC_ALL MANWIDTH=80 man -L pl velmira 2>&1 | head -5)
    case "$out" in *"czytnik magazynu"*) ;; *) fail "man -L pl velmira: $out" ;; esac
  fi
  # The installed programs find their catalogues (where dpkg keeps /usr/share/locale).
  if [ -e /usr/share/locale/pl/LC_MESSAGES/velmira.mo ]; then
    out=$(env -u LC_ALL -u LC_MESSAGES LANGUAGE=pl LANG=C.UTF-8 "$bin/velmira-check" --help 2>&1)
    case "$out" in *"Sprawdza, czy ISSUE_DIR"*) ;; *) fail "velmira-check in Polish: $(head -3 <<<"$out")" ;; esac
  else
    echo "note: dpkg here leaves out /usr/share/locale (path-exclude)"
  fi
  # The desktop's own databases, rebuilt by their packages' triggers, open an
  # article file with the reader.
  [ -s /usr/share/mime/application/x-velmira-article.xml ] ||
    fail "the MIME database has no application/x-velmira-article"
  grep -qx "application/x-velmira-article=$id.desktop;" /usr/share/applications/mimeinfo.cache ||
    fail "mimeinfo.cache does not open application/x-velmira-article with $id.desktop"
fi

remove_package
finish "package ($mode)"

#!/bin/bash
# The rooms of the source tree include one another downwards only: each
# room's #include "room/..." lines name only the rooms below it, the screen
# library's own headers stay inside it, and nothing under the emulated PC or
# the program names a host library.
set -euo pipefail
src=${VELMIRA_SOURCE_DIR:?}
source "$(dirname "$0")/support/checks.sh"

# room: the rooms it may include besides itself.
declare -A allowed=(
  [platform]=""
  [screen]="platform"
  [shell]="platform screen"
  [host]="platform"
  [formats]="platform screen host"
  [frontends]="platform host formats"
  [app]="platform screen shell host formats frontends"
  [tools]="platform screen shell host formats"
  [bench]="platform screen shell host formats frontends app"
)

# Prints "file room" for every quoted include of a project header under dir.
project_includes() {
  grep -r -o -E '^#include "[a-z_]+/' --include='*.h' --include='*.cpp' "$src/$1" |
    sed -E 's#^([^:]+):\#include "([a-z_]+)/$#\1 \2#'
}

for room in "${!allowed[@]}"; do
  while read -r file included; do
    [ "$included" = "$room" ] && continue
    case " ${allowed[$room]} " in
      *" $included "*) ;;
      *) fail "${file#"$src"/} ($room) includes from $included/" ;;
    esac
  done < <(project_includes "$room")
done

# The library's state of its own and its port names are for its sources only.
while read -r line; do
  fail "${line#"$src"/}: a screen library header that only the library includes"
done < <(grep -r -n -E '#include "screen/(library_state|vga_ports)\.h"' \
  "$src/shell" "$src/app" "$src/frontends" "$src/tools" "$src/formats" || true)

# Within host/, each library is a room of its own: files and text below,
# png, gif and display beside them; none includes a front end's or a tool's header.
while read -r file included; do
  case "$included" in
    host/*|platform/*) ;;
    *) fail "${file#"$src"/} includes $included" ;;
  esac
done < <(grep -r -o -E '^#include "[a-z_]+/[a-z_]+' --include='*.h' --include='*.cpp' "$src/host" |
  sed -E 's#^([^:]+):\#include "(.*)$#\1 \2#')

# No SDL, libpng, giflib or Emscripten below the front ends.
while read -r line; do
  fail "${line#"$src"/}: a host library below the front ends"
done < <(grep -r -n -E '#include [<"](SDL|png\.h|gif_lib\.h|emscripten)' \
  "$src/platform" "$src/screen" "$src/shell" || true)

finish "include rules"

#!/bin/sh
# Draws the sample issue's two pictures, file001.png and file002.png, into
# this folder (see generate.py for what is where). Needs python3, ImageMagick
# (convert) and the DejaVu fonts: Debian packages python3, imagemagick,
# fonts-dejavu-core and fonts-dejavu-extra.
#
#   issue/art/generate.sh                      redraw both pictures
#   issue/art/generate.sh --coverage DIR       also map every image rectangle
#   issue/art/generate.sh --preview DIR        also compose the menu screens
#
# The PNGs are indexed with the default palette, so they can be edited by
# hand too; the build turns them into file001.dat and file002.dat.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
for tool in python3 convert; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "generate.sh: $tool is missing" >&2
    exit 1
  fi
done
exec python3 "$here/generate.py" "$here" "$@"

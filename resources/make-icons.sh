#!/usr/bin/env bash
# Draws the program's two icons (16 and 32 pixels each) with ImageMagick. The .ico files are
# committed; run this again only to change the drawings.
#   letters.ico (103): a blue envelope, the letters menu.
#   quick.ico   (102): an orange envelope with a white bar, quick letters for one patient.
set -euo pipefail
cd "$(dirname "$0")/icons"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

envelope() { # output, colour, then any further drawing options
  local out=$1 colour=$2
  shift 2
  convert -size 32x32 xc:none -fill "$colour" -draw 'roundrectangle 1,5 30,26 3,3' \
    -fill none -stroke white -strokewidth 2 -draw 'polyline 3,8 16,18 29,8' \
    -strokewidth 1 -draw 'line 3,24 12,15' -draw 'line 29,24 20,15' "$@" "$tmp/32.png"
  convert "$tmp/32.png" -resize 16x16 "$tmp/16.png"
  convert "$tmp/16.png" "$tmp/32.png" "$out"
}

envelope letters.ico '#1f5fa8'
envelope quick.ico '#d86a10' -stroke none -fill '#ffd400' -draw 'circle 25,6 25,1'

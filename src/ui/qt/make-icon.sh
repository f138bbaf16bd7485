#!/usr/bin/env bash
# Draws the program's 32 x 32 icon, a mesh triangle with its vertices
# marked, into vk0-to-obj.png beside this script (needs ImageMagick).
set -euo pipefail
cd "$(dirname "$0")"
convert -size 32x32 xc:none \
  -fill '#5b9bd5' -stroke '#1f3f66' -strokewidth 1.5 -draw "polygon 3,28 29,28 16,4" \
  -fill none -stroke '#dbe9f7' -strokewidth 1 -draw "polyline 9.5,16 22.5,16 16,28 9.5,16" \
  -fill '#f28c28' -stroke '#7a3e00' -strokewidth 0.8 \
  -draw "circle 3,28 5,28" -draw "circle 29,28 31,28" -draw "circle 16,4 18,4" \
  -draw "circle 9.5,16 11,16" -draw "circle 22.5,16 24,16" -draw "circle 16,28 17.5,28" \
  PNG32:vk0-to-obj.png

#!/usr/bin/env bash
# Draws the PNG icons from the two SVG icons, at every size the package
# installs (rsvg-convert, from Debian's librsvg2-bin). Run it after
# changing an SVG; the PNGs are kept beside them.
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 22 24 32 48 64 128 256; do
  mkdir -p "hicolor/${size}x${size}/apps" "hicolor/${size}x${size}/mimetypes"
  rsvg-convert -w "$size" -h "$size" vk0-to-obj.svg -o "hicolor/${size}x${size}/apps/vk0-to-obj.png"
  rsvg-convert -w "$size" -h "$size" application-x-vk0-model.svg \
    -o "hicolor/${size}x${size}/mimetypes/application-x-vk0-model.png"
done

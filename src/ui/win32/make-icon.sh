#!/usr/bin/env bash
# Makes the program's 32 x 32 Windows icon, vk0-to-obj.ico beside this
# script, from the Qt window's PNG icon (needs ImageMagick).
set -euo pipefail
cd "$(dirname "$0")"
convert ../qt/vk0-to-obj.png -define icon:auto-resize=32 vk0-to-obj.ico

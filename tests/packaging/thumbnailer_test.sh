#!/usr/bin/env bash
# The file manager's thumbnailer as a file manager runs it: the Exec line of
# the .thumbnailer file split into words, %i, %o and %s each replaced by the
# model's path, the thumbnail's path and the size asked for, then run with
# the built vk0obj first on PATH. Each run makes a PNG of that size (at
# most), for a model whose name has a blank, a model beside its texture,
# and an output name without .png, as file managers name their temporaries.
# Usage: thumbnailer_test.sh THUMBNAILER-FILE VK0OBJ MODEL-FILE
set -euo pipefail
thumbnailer=$1 program=$2 model=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

exec_line=$(sed -n 's/^Exec=//p' "$thumbnailer")
[[ -n "$exec_line" ]] || fail "no Exec line in $thumbnailer"
mkdir -p "$scratch/bin" "$scratch/models"
ln -s "$(realpath "$program")" "$scratch/bin/vk0obj"
cp "$model" "$scratch/models/a ship.vk0"

# The PNG's width and height from its header.
png_size() { python3 -c 'import struct, sys; d = open(sys.argv[1], "rb").read(24); assert d[:8] == b"\x89PNG\r\n\x1a\n"; print(*struct.unpack(">II", d[16:24]))' "$1"; }

for case in "128 thumb.png" "256 gnome-thumbnail-XXXXXX" "16 tiny.png"; do
  read -r size output <<<"$case"
  read -ra words <<<"$exec_line"
  args=()
  for word in "${words[@]}"; do
    word=${word//%i/$scratch/models/a ship.vk0}
    word=${word//%o/$scratch/$output}
    word=${word//%s/$size}
    args+=("$word")
  done
  PATH=$scratch/bin:$PATH "${args[@]}" || fail "the thumbnailer's command failed for size $size"
  read -r width height < <(png_size "$scratch/$output")
  ((width <= size && height <= size && width > 0 && height > 0)) ||
    fail "size $size gave a thumbnail of $width x $height"
done
echo "thumbnailer test passed"

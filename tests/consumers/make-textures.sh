#!/usr/bin/env bash
# Makes the texture checks' files and converts them as a user would:
#   FOLDER/models/   ship.vk0 and boat.vk0 (consumer_models --textured),
#                    red.png, blue.png (named "Blue.PNG"), été.png (named
#                    by its Windows-1252 bytes), sub/x.png (named "sub\x.png")
#   FOLDER/extra/    green.png, found through --texture-dir
# (missing.png, which ship names, is nowhere), then
#   FOLDER/obj/      both as OBJ with --textures copy
#   FOLDER/glb/      both as GLB with --textures copy
#   FOLDER/embed/    boat.glb with --textures embed, the format from -o's name
# and checks what vk0obj printed on standard error: one warning, for the
# missing texture, in each copying run.
# Usage: make-textures.sh MODEL_MAKER VK0OBJ FOLDER
set -euo pipefail
maker=$1 vk0obj=$2 folder=$3
rm -rf "$folder"
mkdir -p "$folder"/{models/sub,extra,obj,glb,embed}
"$maker" --textured "$folder/models" >/dev/null
python3 - "$folder" <<'PYTHON'
import struct, sys, zlib

def png(rgb):
    """A valid 2x2 PNG of one colour."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    rows = b"".join(b"\0" + bytes(rgb) * 2 for _ in range(2))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 2, 2, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))

folder = sys.argv[1].encode()
for path, rgb in [(b"models/red.png", (255, 0, 0)), (b"extra/green.png", (0, 255, 0)),
                  (b"models/blue.png", (0, 0, 255)), ("models/été.png".encode(), (255, 255, 0)),
                  (b"models/sub/x.png", (0, 255, 255))]:
    with open(folder + b"/" + path, "wb") as f:
        f.write(png(rgb))
PYTHON

models=("$folder/models/ship.vk0" "$folder/models/boat.vk0")
"$vk0obj" -q -j 2 --textures copy --texture-dir "$folder/extra" -d "$folder/obj/" "${models[@]}" 2>"$folder/obj.err"
"$vk0obj" -q -j 2 --format glb --textures copy --texture-dir "$folder/extra" -d "$folder/glb" "${models[@]}" \
  2>"$folder/glb.err"
"$vk0obj" -q --textures embed --texture-dir "$folder/extra" -o "$folder/embed/boat.glb" "${models[1]}" \
  2>"$folder/embed.err"

expected="vk0obj: $folder/models/ship.vk0: Warning: texture missing.png not found"
for run in obj glb embed; do
  want=$expected
  [[ $run == embed ]] && want=""
  if [[ "$(cat "$folder/$run.err")" != "$want" ]]; then
    echo "the $run run printed on standard error:"; cat "$folder/$run.err"
    echo "expected:"; echo "$want"
    exit 1
  fi
done

#!/usr/bin/env bash
# The real program opened on a model file, as the file manager opens it
# (vk0-to-obj FILE, a name relative to the current folder): under an X
# server, a click on Convert writes the same OBJ and MTL beside the file as
# vk0obj does, so both boxes held what Browse would have put there. With
# SCREENSHOT_DIR set, the screen is saved there as opened.png before the
# click and converted.png after it.
# Usage (inside xvfb-run): x11_open_file.sh PROGRAM CLOSE-WINDOW-TOOL VK0OBJ MODEL
set -euo pipefail
program=$(realpath "$1")
close_window=$2
vk0obj=$3
model=$4

scratch=$(mktemp -d)
pid=
trap '[[ -n "$pid" ]] && kill "$pid" 2>/dev/null; rm -rf "$scratch"' EXIT
mkdir "$scratch/by window" "$scratch/by vk0obj"
cp "$model" "$scratch/by window/my ship.vk0"
cp "$model" "$scratch/by vk0obj/my ship.vk0"
"$vk0obj" -q "$scratch/by vk0obj/my ship.vk0"

(cd "$scratch/by window" && exec "$program" "my ship.vk0") &
pid=$!

window=
for _ in $(seq 100); do
  for id in $(xdotool search --onlyvisible --name '^Vk0 to obj converter$' 2>/dev/null || true); do
    [[ "$(xdotool getwindowname "$id")" == "Vk0 to obj converter" ]] && window=$id
  done
  [[ -n "$window" ]] && break
  kill -0 "$pid" 2>/dev/null || { echo "the program ended before showing its window" >&2; exit 1; }
  sleep 0.1
done
[[ -n "$window" ]] || { echo "no window titled \"Vk0 to obj converter\"" >&2; exit 1; }
sleep 0.5 # drawn
[[ -n "${SCREENSHOT_DIR:-}" ]] && import -window root "$SCREENSHOT_DIR/opened.png"

# Convert: Button1, at 8,104 and 313 x 49 in the window.
xdotool mousemove --window "$window" 164 128 click 1
for _ in $(seq 100); do
  [[ -f "$scratch/by window/my ship.mtl" && -f "$scratch/by window/my ship.obj" ]] && break
  sleep 0.1
done
sleep 0.3 # the log drawn
[[ -n "${SCREENSHOT_DIR:-}" ]] && import -window root "$SCREENSHOT_DIR/converted.png"
for output in "my ship.obj" "my ship.mtl"; do
  cmp "$scratch/by vk0obj/$output" "$scratch/by window/$output" || { echo "$output differs" >&2; exit 1; }
done
expected=$(printf '%s\n' "my ship.mtl" "my ship.obj" "my ship.vk0")
[[ "$(ls "$scratch/by window")" == "$expected" ]] || { echo "the folder holds: $(ls "$scratch/by window")" >&2; exit 1; }

"$close_window" "$window"
for _ in $(seq 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
wait "$pid"
pid=
echo "opened from a file and converted"

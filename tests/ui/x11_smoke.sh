#!/usr/bin/env bash
# Starts the converter under an X server, finds its window by its exact
# title, checks the title, the window class, the place and the icon, closes the window as a
# window manager would and expects the program to end cleanly.
# Usage (inside xvfb-run): x11_smoke.sh PROGRAM CLOSE-WINDOW-TOOL
set -euo pipefail
program=$1
close_window=$2

"$program" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

# xdotool matches names without regard to case, and Qt's hidden client
# leader window is named after the application, so compare exactly.
find_window() {
  local id
  for id in $(xdotool search --onlyvisible --name '^Vk0 to obj converter$' 2>/dev/null || true); do
    [[ "$(xdotool getwindowname "$id")" == "Vk0 to obj converter" ]] && { echo "$id"; return; }
  done
}

window=
for _ in $(seq 100); do
  window=$(find_window)
  [[ -n "$window" ]] && break
  kill -0 "$pid" 2>/dev/null || { echo "the program ended before showing its window" >&2; exit 1; }
  sleep 0.1
done
[[ -n "$window" ]] || { echo "no window titled \"Vk0 to obj converter\"" >&2; exit 1; }

xprop -id "$window" _NET_WM_NAME | grep -qxF '_NET_WM_NAME(UTF8_STRING) = "Vk0 to obj converter"' || {
  echo "title: $(xprop -id "$window" _NET_WM_NAME)" >&2
  exit 1
}
xprop -id "$window" WM_CLASS | grep -qF '"VK0 to OBJ converter"' || {
  echo "window class: $(xprop -id "$window" WM_CLASS)" >&2
  exit 1
}
# With no window manager there is no frame: the window is at its designed
# place, which the 1280x1024 screen holds.
# The place can be applied a moment after the window is mapped: ask again
# for a while before calling it wrong.
placed=
for _ in $(seq 30); do
  xdotool getwindowgeometry "$window" | grep -qF 'Position: 782,56 ' && { placed=1; break; }
  sleep 0.1
done
[[ -n "$placed" ]] || {
  echo "place: $(xdotool getwindowgeometry "$window")" >&2
  exit 1
}
xprop -id "$window" _NET_WM_ICON | grep -qF 'Icon (32 x 32)' || { echo "the window has no 32 x 32 icon" >&2; exit 1; }

"$close_window" "$window"
for _ in $(seq 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  echo "the program is still running after its window was closed" >&2
  exit 1
fi
trap - EXIT
wait "$pid"

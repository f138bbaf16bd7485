#!/usr/bin/env bash
# Writes the test models and runs the add-on's tests in a headless Blender.
# Usage: run-blender-tests.sh MODEL_MAKER ADDON_ZIP VK0OBJ VK0PACK WORK_FOLDER [zip|extension]
# The add-on is installed as a user would: its zip as a legacy add-on
# (every Blender), or as an extension (Blender 4.2 and later).
set -euo pipefail
maker=$1 zip=$2 vk0obj=$3 vk0pack=$4 work=$5 install=${6:-zip}
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work"
mkdir -p "$work/models" "$work/home"
"$maker" "$work/models"
# A scripts folder and a home of the test's own, for the add-on and Blender's settings.
export BLENDER_USER_SCRIPTS=$work/scripts HOME=$work/home
exec blender -b --factory-startup --python-exit-code 1 --python "$here/test_addon.py" -- \
  "$zip" "$vk0obj" "$vk0pack" "$work" "$install"

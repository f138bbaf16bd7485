#!/usr/bin/env bash
# Writes the test models and runs the add-on's tests in a headless Blender.
# Usage: run-blender-tests.sh MODEL_MAKER ADDON_ZIP VK0OBJ VK0PACK WORK_FOLDER
set -euo pipefail
maker=$1 zip=$2 vk0obj=$3 vk0pack=$4 work=$5
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work"
mkdir -p "$work/models"
"$maker" "$work/models"
# The test installs the add-on's zip as a user would, into a scripts folder of its own.
export BLENDER_USER_SCRIPTS=$work/scripts
exec blender -b --factory-startup --python-exit-code 1 --python "$here/test_addon.py" -- \
  "$zip" "$vk0obj" "$vk0pack" "$work"

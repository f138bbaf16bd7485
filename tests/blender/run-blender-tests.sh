#!/usr/bin/env bash
# Writes the test models and runs the add-on's tests in a headless Blender.
# Usage: run-blender-tests.sh MODEL_MAKER VK0OBJ VK0PACK WORK_FOLDER
set -euo pipefail
maker=$1 vk0obj=$2 vk0pack=$3 work=$4
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work"
mkdir -p "$work/models"
"$maker" "$work/models"
# The add-on is installed as a user's would be, in a scripts folder of the test's own.
mkdir -p "$work/scripts/addons"
ln -s "$here/../../blender/vk0_io" "$work/scripts/addons/vk0_io"
export BLENDER_USER_SCRIPTS=$work/scripts
exec blender -b --factory-startup --python-exit-code 1 --python "$here/test_addon.py" -- \
  "$work/scripts/addons" "$vk0obj" "$vk0pack" "$work"

#!/usr/bin/env bash
# Makes the consumer checks' files: every model of the table as CASE.vk0,
# converted to CASE.glb and to CASE.obj with CASE.mtl.
# Usage: make-models.sh MODEL_MAKER CONVERTER FOLDER
set -euo pipefail
maker=$1 converter=$2 folder=$3
rm -rf "$folder"
mkdir -p "$folder"
for name in $("$maker" "$folder"); do
  "$converter" "$folder/$name.vk0" "$folder/$name"
done

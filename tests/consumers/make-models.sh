#!/usr/bin/env bash
# Makes the consumer checks' files: every model of the table as CASE.vk0,
# converted by vk0obj to CASE.glb, and to CASE.obj naming its CASE.mtl.
# Usage: make-models.sh MODEL_MAKER VK0OBJ FOLDER
set -euo pipefail
maker=$1 vk0obj=$2 folder=$3
rm -rf "$folder"
mkdir -p "$folder"
"$maker" "$folder" >/dev/null
"$vk0obj" -q --format glb "$folder"/*.vk0
"$vk0obj" -q --mtllib "$folder"/*.vk0

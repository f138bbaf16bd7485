#!/usr/bin/env bash
# The Windows release zip: cpack makes it from the cross build, and it
# holds the three programs, the README as text, the licence, the copyright
# notices and, where the build makes it, the Blender add-on, in one folder.
# Usage: release_zip_test.sh BUILD-FOLDER SOURCE-FOLDER
set -euo pipefail
build=$(realpath "$1")
source=$(realpath "$2")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cpack -G ZIP --config "$build/CPackConfig.cmake" -B "$scratch" >/dev/null
zip=$scratch/vk0-to-obj-1.0.0-windows-x64.zip
[[ -f "$zip" ]] || { echo "no $zip: $(ls "$scratch")" >&2; exit 1; }

folder=vk0-to-obj-1.0.0-windows-x64
expected="$folder/COPYRIGHT.txt
$folder/LICENSE.txt
$folder/README.txt
$folder/vk0-to-obj.exe
$folder/vk0obj.exe
$folder/vk0pack.exe"
[[ -f "$build/vk0_io.zip" ]] && expected+=$'\n'"$folder/vk0_io.zip"
actual=$(unzip -Z1 "$zip" | LC_ALL=C sort)
if [[ "$actual" != "$(LC_ALL=C sort <<<"$expected")" ]]; then
  printf 'the zip holds:\n%s\nexpected:\n%s\n' "$actual" "$expected" >&2
  exit 1
fi
unzip -q "$zip" -d "$scratch/unpacked"
cmp "$source/README.md" "$scratch/unpacked/$folder/README.txt"
for program in vk0-to-obj vk0obj vk0pack; do
  file "$scratch/unpacked/$folder/$program.exe" | grep -q 'PE32+ executable' ||
    { echo "$program.exe is not a Windows program" >&2; exit 1; }
done
# Every copy of a program is stripped: the zip's and those inside the
# Blender add-on's zip alike.
unpacked=("$scratch/unpacked/$folder"/*.exe)
if [[ -f "$scratch/unpacked/$folder/vk0_io.zip" ]]; then
  unzip -q "$scratch/unpacked/$folder/vk0_io.zip" -d "$scratch/addon"
  unpacked+=("$scratch/addon"/vk0_io/*.exe)
fi
for program in "${unpacked[@]}"; do
  x86_64-w64-mingw32-nm "$program" 2>&1 | grep -q 'no symbols' ||
    { echo "${program#"$scratch"/} carries its symbols" >&2; exit 1; }
done
echo "release zip test passed"

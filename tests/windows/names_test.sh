#!/usr/bin/env bash
# Names beyond the code page under Wine: the same runs of vk0obj and
# vk0pack over one tree of models, by the Windows programs under Wine and
# by the Linux programs, must write the same files with the same bytes;
# every name must reach its own file, and a sibling that the code page's
# best fit would have picked (a.vk0 for α.vk0) must stay untouched.
#   names_test.sh WINDOWS_BUILD LINUX_BUILD
# Runs in the Wine prefix and server of its caller.
set -euo pipefail

windows_build=$(realpath "$1")
linux_build=$(realpath "$2")
corpus=$(realpath "$(dirname "$0")/../../fuzz/corpus")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

# One run in a system's copy of the tree; its status is kept in $status.
run() {
  local system=$1 program=$2 folder
  shift 2
  folder=$([[ $program == vk0obj ]] && echo cli || echo pack)
  status=0
  if [[ $system == windows ]]; then
    (cd "$scratch/windows" && wine "$windows_build/src/$folder/$program.exe" "$@") >"$scratch/$system.out" 2>"$scratch/$system.err" || status=$?
  else
    (cd "$scratch/linux" && "$linux_build/src/$folder/$program" "$@") >"$scratch/$system.out" 2>"$scratch/$system.err" || status=$?
  fi
  if [[ $status != 0 ]]; then
    fail "$system: $program $* ended with status $status: $(tr -d '\r' <"$scratch/$system.err")"
  fi
}
both() {
  run linux "$@"
  run windows "$@"
}

# The names: each folder holds its model under the name and, where the
# code page's best fit has one, the sibling it would be taken for, with
# other content, so that a wrong file shows in the outputs.
names=("α" "Łódź" "Μοντέλο" "模型" "モデル" "🐉" "Zoé")
declare -A sibling=(["α"]="a" ["Łódź"]="Lodz")
long=$(printf 'p%.0s' {1..60})
long_folder="long/$long/$long/$long/$long/$long"
make_tree() {
  local root=$scratch/$1 k=0
  mkdir -p "$root/names" "$root/$long_folder" "$root/out-d" "$root/out-rd"
  for name in "${names[@]}"; do
    cp "$corpus/quad.vk0" "$root/names/$name.vk0"
    [[ -n "${sibling[$name]:-}" ]] && cp "$corpus/trailer.vk0" "$root/names/${sibling[$name]}.vk0"
    k=$((k + 1))
  done
  cp "$corpus/stored_packs.vk0" "$root/$long_folder/model.vk0"
  for list in utf16 utf8bom utf8 codepage; do mkdir -p "$root/list-$list" "$root/pack-$list"; done
  mkdir -p "$root/targets" "$root/glb" "$root/packed"
}
make_tree linux
make_tree windows

for name in "${names[@]}"; do
  # One FILE, its outputs beside it.
  both vk0obj "names/$name.vk0"
  # -o onto a name whose best fit is an existing file: that file stays.
  if [[ -n "${sibling[$name]:-}" ]]; then
    for system in linux windows; do echo sentinel >"$scratch/$system/targets/${sibling[$name]}.obj"; done
    both vk0obj -o "targets/$name.obj" "names/$name.vk0"
    for system in linux windows; do
      [[ "$(cat "$scratch/$system/targets/${sibling[$name]}.obj")" == sentinel ]] ||
        fail "$system: -o targets/$name.obj changed targets/${sibling[$name]}.obj"
      [[ -f "$scratch/$system/targets/$name.obj" ]] || fail "$system: -o targets/$name.obj wrote nothing there"
    done
  fi
  # vk0pack of the OBJ just written, into a folder of its own.
  both vk0pack -d packed "names/$name.obj"
done
# A path of over 300 characters, and the folders walked.
both vk0obj "$long_folder/model.vk0"
both vk0obj -d out-d "names/${names[0]}.vk0" "names/${names[3]}.vk0" "names/${names[5]}.vk0"
both vk0obj -r -d out-rd names long
both vk0obj --format glb -r -d glb names
both vk0pack -r -d pack-utf8 glb

# Lists: Linux reads UTF-8 lines; Windows the same names as PowerShell
# (UTF-16 with its mark), Notepad (UTF-8 with and without its mark, CR LF)
# or an older editor (the code page, for the names it can spell) saves them.
listed=()
for name in "${names[@]}"; do listed+=("names/$name.vk0"); done
printf '%s\n' "${listed[@]}" >"$scratch/linux/all.txt"
printf '%s\r\n' "${listed[@]}" >"$scratch/windows/utf8.txt"
{ printf '\xEF\xBB\xBF'; cat "$scratch/windows/utf8.txt"; } >"$scratch/windows/utf8bom.txt"
{ printf '\xFF\xFE'; iconv -f UTF-8 -t UTF-16LE "$scratch/windows/utf8.txt"; } >"$scratch/windows/utf16.txt"
printf 'names/Zo\xE9.vk0\r\nnames/a.vk0\r\n' >"$scratch/windows/codepage.txt"
printf 'names/Zoé.vk0\nnames/a.vk0\n' >"$scratch/linux/codepage.txt"
for list in utf16 utf8bom utf8; do
  run linux vk0obj --files-from all.txt -d "list-$list"
  run windows vk0obj --files-from "$list.txt" -d "list-$list"
done
both vk0obj --files-from codepage.txt -d list-codepage
rm "$scratch/linux/all.txt" "$scratch"/{linux,windows}/{utf8,utf8bom,utf16,codepage}.txt 2>/dev/null || true

# Every name reached: its outputs are there, on both systems alike.
for name in "${names[@]}"; do
  for file in "names/$name.obj" "names/$name.mtl" "packed/$name.vk0" "out-rd/$name.obj" "glb/$name.glb" \
    "pack-utf8/$name.vk0" "list-utf16/$name.obj" "list-utf8bom/$name.obj" "list-utf8/$name.obj"; do
    [[ -f "$scratch/windows/$file" ]] || fail "windows: $file was not written"
  done
done
[[ -f "$scratch/windows/$long_folder/model.obj" ]] || fail "windows: the model at 300 characters was not converted"
[[ -f "$scratch/windows/list-codepage/Zoé.obj" ]] || fail "windows: the code page's list did not reach Zoé.vk0"
# And the same files with the same bytes as on Linux.
if ! diff -r "$scratch/linux" "$scratch/windows" >"$scratch/diff" 2>&1; then
  fail "the trees differ: $(head -c 2000 "$scratch/diff")"
fi

if [[ $failures != 0 ]]; then
  echo "$failures of the runs over names beyond the code page failed" >&2
  exit 1
fi
echo "names beyond the code page: every run reached its file, outputs as on Linux"

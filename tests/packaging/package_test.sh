#!/usr/bin/env bash
# The Debian package as people install it: cpack makes it from the built
# Release folder, the same bytes each time; lintian shows no tag at all in
# it, not even an informational one (so the programs are hardened); it
# holds exactly the files below, every icon size among them, its AppStream
# metainfo validates, and installed into a scratch root with dpkg it gives a manual page
# man finds, programs that run from /usr/bin without the build folder, bash
# completion of options and model files, a valid desktop entry and the
# .vk0 MIME type; dpkg -r then leaves nothing behind.
# Usage: package_test.sh BUILD-FOLDER
set -euo pipefail
build=$(realpath "$1")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# Compares what a step gave with what it should give, naming the step.
expect() {
  local what=$1 expected=$2 actual=$3
  [[ "$actual" == "$expected" ]] ||
    fail "$what"$'\n--- expected\n'"$expected"$'\n--- actual\n'"$actual"
}

# ---- The package and lintian ----
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >/dev/null
deb=$(echo "$scratch"/out/*.deb)
expect "package file name" "vk0-to-obj_1.0.0_amd64.deb" "$(basename "$deb")"
# Two packages of one build: the files' times are the last commit's.
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/again" >/dev/null
cmp "$deb" "$scratch"/again/*.deb || fail "two packages of one build differ"
tags=$(lintian -I "$deb" 2>&1 | grep -v '^running with root privileges' || true)
expect "lintian -I's tags" "" "$tags"

expect "the package's files" "\
drwxr-xr-x ./usr/
drwxr-xr-x ./usr/bin/
-rwxr-xr-x ./usr/bin/vk0-to-obj
-rwxr-xr-x ./usr/bin/vk0obj
-rwxr-xr-x ./usr/bin/vk0pack
drwxr-xr-x ./usr/share/
drwxr-xr-x ./usr/share/applications/
-rw-r--r-- ./usr/share/applications/vk0-to-obj.desktop
drwxr-xr-x ./usr/share/bash-completion/
drwxr-xr-x ./usr/share/bash-completion/completions/
-rw-r--r-- ./usr/share/bash-completion/completions/vk0obj
-rw-r--r-- ./usr/share/bash-completion/completions/vk0pack
drwxr-xr-x ./usr/share/doc/
drwxr-xr-x ./usr/share/doc/vk0-to-obj/
-rw-r--r-- ./usr/share/doc/vk0-to-obj/changelog.gz
-rw-r--r-- ./usr/share/doc/vk0-to-obj/copyright
drwxr-xr-x ./usr/share/icons/
drwxr-xr-x ./usr/share/icons/hicolor/
drwxr-xr-x ./usr/share/icons/hicolor/128x128/
drwxr-xr-x ./usr/share/icons/hicolor/128x128/apps/
-rw-r--r-- ./usr/share/icons/hicolor/128x128/apps/vk0-to-obj.png
drwxr-xr-x ./usr/share/icons/hicolor/128x128/mimetypes/
-rw-r--r-- ./usr/share/icons/hicolor/128x128/mimetypes/application-x-vk0-model.png
drwxr-xr-x ./usr/share/icons/hicolor/16x16/
drwxr-xr-x ./usr/share/icons/hicolor/16x16/apps/
-rw-r--r-- ./usr/share/icons/hicolor/16x16/apps/vk0-to-obj.png
drwxr-xr-x ./usr/share/icons/hicolor/16x16/mimetypes/
-rw-r--r-- ./usr/share/icons/hicolor/16x16/mimetypes/application-x-vk0-model.png
drwxr-xr-x ./usr/share/icons/hicolor/22x22/
drwxr-xr-x ./usr/share/icons/hicolor/22x22/apps/
-rw-r--r-- ./usr/share/icons/hicolor/22x22/apps/vk0-to-obj.png
drwxr-xr-x ./usr/share/icons/hicolor/22x22/mimetypes/
-rw-r--r-- ./usr/share/icons/hicolor/22x22/mimetypes/application-x-vk0-model.png
drwxr-xr-x ./usr/share/icons/hicolor/24x24/
drwxr-xr-x ./usr/share/icons/hicolor/24x24/apps/
-rw-r--r-- ./usr/share/icons/hicolor/24x24/apps/vk0-to-obj.png
drwxr-xr-x ./usr/share/icons/hicolor/24x24/mimetypes/
-rw-r--r-- ./usr/share/icons/hicolor/24x24/mimetypes/application-x-vk0-model.png
drwxr-xr-x ./usr/share/icons/hicolor/256x256/
drwxr-xr-x ./usr/share/icons/hicolor/256x256/apps/
-rw-r--r-- ./usr/share/icons/hicolor/256x256/apps/vk0-to-obj.png
drwxr-xr-x ./usr/share/icons/hicolor/256x256/mimetypes/
-rw-r--r-- ./usr/share/icons/hicolor/256x256/mimetypes/application-x-vk0-model.png
drwxr-xr-x ./usr/share/icons/hicolor/32x32/
drwxr-xr-x ./usr/share/icons/hicolor/32x32/apps/
-rw-r--r-- ./usr/share/icons/hicolor/32x32/apps/vk0-to-obj.png
drwxr-xr-x ./usr/share/icons/hicolor/32x32/mimetypes/
-rw-r--r-- ./usr/share/icons/hicolor/32x32/mimetypes/application-x-vk0-model.png
drwxr-xr-x ./usr/share/icons/hicolor/48x48/
drwxr-xr-x ./usr/share/icons/hicolor/48x48/apps/
-rw-r--r-- ./usr/share/icons/hicolor/48x48/apps/vk0-to-obj.png
drwxr-xr-x ./usr/share/icons/hicolor/48x48/mimetypes/
-rw-r--r-- ./usr/share/icons/hicolor/48x48/mimetypes/application-x-vk0-model.png
drwxr-xr-x ./usr/share/icons/hicolor/64x64/
drwxr-xr-x ./usr/share/icons/hicolor/64x64/apps/
-rw-r--r-- ./usr/share/icons/hicolor/64x64/apps/vk0-to-obj.png
drwxr-xr-x ./usr/share/icons/hicolor/64x64/mimetypes/
-rw-r--r-- ./usr/share/icons/hicolor/64x64/mimetypes/application-x-vk0-model.png
drwxr-xr-x ./usr/share/icons/hicolor/scalable/
drwxr-xr-x ./usr/share/icons/hicolor/scalable/apps/
-rw-r--r-- ./usr/share/icons/hicolor/scalable/apps/vk0-to-obj.svg
drwxr-xr-x ./usr/share/icons/hicolor/scalable/mimetypes/
-rw-r--r-- ./usr/share/icons/hicolor/scalable/mimetypes/application-x-vk0-model.svg
drwxr-xr-x ./usr/share/man/
drwxr-xr-x ./usr/share/man/man1/
-rw-r--r-- ./usr/share/man/man1/vk0-to-obj.1.gz
-rw-r--r-- ./usr/share/man/man1/vk0obj.1.gz
-rw-r--r-- ./usr/share/man/man1/vk0pack.1.gz
drwxr-xr-x ./usr/share/metainfo/
-rw-r--r-- ./usr/share/metainfo/org.example.vk0_to_obj.metainfo.xml
drwxr-xr-x ./usr/share/mime/
drwxr-xr-x ./usr/share/mime/packages/
-rw-r--r-- ./usr/share/mime/packages/vk0-to-obj.xml
drwxr-xr-x ./usr/share/thumbnailers/
-rw-r--r-- ./usr/share/thumbnailers/vk0-to-obj.thumbnailer" \
  "$(dpkg-deb -c "$deb" | awk '{print $1, $6}')"
# The dependencies come from what the programs link.
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libstdc++6 zlib1g libqt6widgets6; do
  [[ "$depends" == *"$library "* ]] || fail "Depends lacks $library: $depends"
done

# ---- Installed into a scratch root ----
root=$scratch/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
# The libraries it depends on are the machine's, not the scratch root's.
dpkg --root="$root" --force-depends --force-not-root -i "$deb" >/dev/null 2>&1 ||
  fail "dpkg could not install the package"

expect "man -w vk0obj" "$root/usr/share/man/man1/vk0obj.1.gz" "$(MANPATH=$root/usr/share/man man -w vk0obj)"
expect "man -w vk0pack" "$root/usr/share/man/man1/vk0pack.1.gz" "$(MANPATH=$root/usr/share/man man -w vk0pack)"
for program in vk0obj vk0pack; do
  expect "$program --version" "$program 1.0.0" "$("$root/usr/bin/$program" --version)"
done
# Nothing leads back to the build folder: no RPATH or RUNPATH.
for program in vk0obj vk0pack vk0-to-obj; do
  paths=$(readelf -d "$root/usr/bin/$program" | grep -E 'RPATH|RUNPATH' || true)
  [[ -z "$paths" ]] || fail "$program has a library path: $paths"
done
desktop-file-validate "$root/usr/share/applications/vk0-to-obj.desktop" || fail "the desktop entry is not valid"
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --pedantic "$root/usr/share/metainfo/org.example.vk0_to_obj.metainfo.xml" >/dev/null ||
    fail "appstreamcli rejects the metainfo"
fi
expect "the window's --version" "vk0-to-obj 1.0.0" "$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/vk0-to-obj" --version)"
expect "the desktop entry's Exec and MimeType" $'Exec=vk0-to-obj %f\nMimeType=application/x-vk0-model;' \
  "$(grep -E '^(Exec|MimeType)=' "$root/usr/share/applications/vk0-to-obj.desktop")"
# The MIME database that shared-mime-info builds from the package's XML
# (in a copy: on a machine the database is shared-mime-info's).
mkdir -p "$scratch/mime/packages"
cp "$root/usr/share/mime/packages/vk0-to-obj.xml" "$scratch/mime/packages/"
update-mime-database "$scratch/mime" 2>/dev/null
expect "the MIME type's glob" "50:application/x-vk0-model:*.vk0" "$(grep -v '^#' "$scratch/mime/globs2")"

# ---- Completion, as bash runs it for Tab ----
mkdir -p "$scratch/models/sub"
touch "$scratch"/models/{a.vk0,B.VK0,c.Vk0,d.obj,e.GLTF,f.glb,g.txt,h.vk0.bak,i.PNG}
complete_words() { # COMMAND WORD... (the last one is the word being completed)
  (cd "$scratch/models" && PATH=$root/usr/bin:$PATH bash -c '
    source /usr/share/bash-completion/bash_completion
    source "$0/usr/share/bash-completion/completions/$1"
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
    "_$1" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf "%s\n" "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd " "' "$root" "$@")
}
while IFS='|' read -r words expected; do
  read -ra args <<<"$words"
  [[ "$words" == *' ' ]] && args+=("") # completing an empty word
  expect "completion of \"$words\"" "$expected" "$(complete_words "${args[@]}")"
done <<'CASES'
vk0obj --ou|--out-dir --output
vk0obj --f|--files-from --format
vk0obj -- |B.VK0 a.vk0 c.Vk0 sub
vk0obj |B.VK0 a.vk0 c.Vk0 sub
vk0obj -q -- --|
vk0obj --format |glb obj png
vk0obj --textures |copy embed
vk0obj --texture-dir |sub
vk0obj --tex|--texture-dir --textures
vk0obj -d |sub
vk0obj -o |d.obj f.glb i.PNG sub
vk0obj --size |
vk0pack --rec|--recursive
vk0pack |d.obj e.GLTF f.glb sub
vk0pack -o |B.VK0 a.vk0 c.Vk0 sub
CASES

# ---- Removal ----
dpkg --root="$root" --force-not-root -r vk0-to-obj >/dev/null 2>&1 || fail "dpkg could not remove the package"
left=$(cd "$root" && find . -mindepth 1 -not -path './var' -not -path './var/lib' -not -path './var/lib/dpkg*' | LC_ALL=C sort)
expect "what dpkg -r leaves" "" "$left"
echo "package test passed"

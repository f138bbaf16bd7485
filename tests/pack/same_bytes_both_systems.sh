#!/usr/bin/env bash
# The large benchmark model (65,536 vertices, 1,000,000 triangles) packed
# from its GLB by the Linux vk0pack and by the Windows vk0pack under Wine,
# each on every processor and on one (taskset -c 0): the four model files
# are the same bytes, and their packs inflate with zlib to the model's data.
# Then the round-trip table's GLBs, through vk0pack_tests with the Windows
# program named.
# Usage: tests/pack/same_bytes_both_systems.sh LINUX_BUILD WINDOWS_VK0PACK
# (LINUX_BUILD holds vk0obj, vk0pack, vk0pack_tests and convert_model_process;
# Wine's prefix and server are the caller's)
set -euo pipefail
linux=$1
windows=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$linux/bench/convert_model_process" make "$work"
"$linux/src/cli/vk0obj" -q --format glb "$work/model.vk0"
# Wine's own processes keep what they inherit: no pipe reaches the program.
"$linux/src/pack/vk0pack" -q -o "$work/linux.vk0" "$work/model.glb"
taskset -c 0 "$linux/src/pack/vk0pack" -q -o "$work/linux-1.vk0" "$work/model.glb"
wine "$windows" -q -o "$work/windows.vk0" "$work/model.glb" </dev/null >/dev/null 2>&1
taskset -c 0 wine "$windows" -q -o "$work/windows-1.vk0" "$work/model.glb" </dev/null >/dev/null 2>&1
for made in linux-1 windows windows-1; do
  cmp "$work/linux.vk0" "$work/$made.vk0" || { echo "$made.vk0 differs from linux.vk0" >&2; exit 1; }
done
python3 - "$work/linux.vk0" "$work/model.vk0" <<'PY'
import struct, sys, zlib
def packs(path):
    data = open(path, "rb").read()
    textures, _, _, index_size, vertex_size = struct.unpack_from("<5i", data)
    start = 32 + 71 * textures
    return data[start:start + index_size], data[start + index_size:start + index_size + vertex_size]
made, original = packs(sys.argv[1]), packs(sys.argv[2])
for name, a, b in zip(("index", "vertex"), made, original):
    assert zlib.decompress(a) == zlib.decompress(b), f"the {name} pack inflates to other bytes"
    print(f"{name} pack: {len(a)} bytes, zlib level 9 alone {len(zlib.compress(zlib.decompress(b), 9))}")
PY
echo "the large model: the same bytes from both systems, on every processor and on one"

VK0_WINDOWS_VK0PACK=$windows "$linux/tests/pack/vk0pack_tests" --gtest_filter='RoundTrip.ThroughGlb*' --gtest_brief=1 </dev/null

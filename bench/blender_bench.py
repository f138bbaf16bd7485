# Run by bench/run-blender-bench inside Blender:
#   ... --python blender_bench.py -- ZIP VK0OBJ VK0PACK WORK RUNS
import os
import statistics
import subprocess
import sys
import time

import addon_utils
import bpy

ZIP, VK0OBJ, VK0PACK, WORK, RUNS = sys.argv[sys.argv.index("--") + 1 :]
MODEL = os.path.join(WORK, "model.vk0")


def median_seconds(action):
    times = []
    for _ in range(int(RUNS)):
        start = time.perf_counter()
        action()
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def fresh_import():
    bpy.ops.wm.read_homefile(use_empty=True)
    assert bpy.ops.import_scene.vk0(filepath=MODEL) == {"FINISHED"}


def export():
    assert bpy.ops.export_scene.vk0(filepath=os.path.join(WORK, "exported.vk0")) == {"FINISHED"}


def main():
    bpy.ops.preferences.addon_install(filepath=ZIP)
    addon_utils.enable("vk0_io", default_set=True)
    preferences = bpy.context.preferences.addons["vk0_io"].preferences
    preferences.vk0obj_path, preferences.vk0pack_path = VK0OBJ, VK0PACK
    glb = os.path.join(WORK, "model.glb")
    rows = [
        ("vk0obj --format glb alone", median_seconds(
            lambda: subprocess.run([VK0OBJ, "-q", "--format", "glb", "-o", glb, MODEL], check=True))),
        ("vk0pack of that GLB alone", median_seconds(
            lambda: subprocess.run([VK0PACK, "-q", "-o", os.path.join(WORK, "packed.vk0"), glb], check=True))),
        ("import (File > Import)", median_seconds(fresh_import)),
    ]
    fresh_import()
    rows.append(("export (File > Export)", median_seconds(export)))
    for name, seconds in rows:
        print(f"bench {name:28} {seconds:7.3f} s  (median of {RUNS})")
    with open(MODEL, "rb") as source, open(os.path.join(WORK, "exported.vk0"), "rb") as exported:
        print("round trip:", "the same bytes" if source.read() == exported.read() else "DIFFERENT bytes")


main()

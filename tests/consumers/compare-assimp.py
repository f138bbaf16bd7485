#!/usr/bin/env python3
"""Checks that assimp reads the same triangles from a model's GLB as from
its OBJ that names its material library: each corner's position equal, its
texture coordinates within one float step, and the same material names with
their texture paths, compared as sets of triangles.

assimp reads each file and writes what it read as OBJ, with the same (no)
post-processing on both sides: its OBJ writer prints floats with 9 digits,
enough to give back every 32-bit float, where its JSON dump keeps 6.

Triangles ahead of the OBJ's first "usemtl" line have no material, as in
the GLB, but assimp's OBJ reader gives them the library's last material
(the last "newmtl" it read stays its current material): those triangles,
found by their corners' positions, are taken as having none.

Names compare as text: the OBJ's bytes decoded as Windows-1252 (the five
unassigned bytes as the control characters of the same number), the GLB's
as UTF-8, and the GLB's image URIs percent-decoded, which assimp leaves to
the reader.

Usage: compare-assimp.py FOLDER  (compares every NAME.glb there with
NAME.obj; exit 77 when assimp is missing)
"""
import collections
import math
import os
import re
import struct
import shutil
import subprocess
import sys
import tempfile
import urllib.parse


def windows_1252(data):
    return "".join(chr(b) if 0x80 <= b <= 0x9F and bytes([b]).decode("cp1252", "replace") == "\ufffd"
                   else bytes([b]).decode("cp1252") for b in data)


def is_default_material(name):
    """assimp's material for triangles that name none: "DefaultMaterial"
    from OBJ, and from glTF an unnamed one that it writes as "$Material_N"."""
    return name is None or name == "DefaultMaterial" or re.fullmatch(r"\$Material_\d+", name) is not None


def read_back(model, work, decode_name, decode_path):
    """The triangles assimp reads from the model: (material name, texture
    paths, three corners of (x, y, z, u, v)), as assimp writes them."""
    out = os.path.join(work, "read.obj")
    for stale in (out, os.path.join(work, "read.mtl")):
        if os.path.exists(stale):
            os.remove(stale)
    run = subprocess.run(["assimp", "export", model, out], capture_output=True)
    if not os.path.exists(out):
        # assimp refuses a file with no mesh at all; only a model with no
        # triangles gives one.
        return None, run.stdout.decode(errors="replace")[-300:]
    textures = collections.defaultdict(list)
    material = None
    with open(os.path.join(work, "read.mtl"), "rb") as library:
        for line in library.read().splitlines():
            key, _, rest = line.partition(b" ")
            if key == b"newmtl":
                material = decode_name(rest)
            elif key == b"map_Kd":
                textures[material].append(decode_path(rest))
    positions, coords, triangles = [], [], []
    material = None
    with open(out, "rb") as mesh:
        for line in mesh.read().splitlines():
            key, _, rest = line.partition(b" ")
            if key == b"v":
                positions.append(tuple(float(x) for x in rest.split()))
            elif key == b"vt":
                coords.append(tuple(float(x) for x in rest.split()[:2]))
            elif key == b"usemtl":
                material = decode_name(rest)
            elif key == b"f":
                corners = [tuple(int(n) - 1 for n in corner.split(b"/")[:2]) for corner in rest.split()]
                named = None if is_default_material(material) else material
                triangles.append((named, tuple(textures.get(material, ())),
                                  tuple(positions[p] + coords[t] for p, t in corners)))
    return sorted(triangles, key=triangle_order), None


def triangle_order(triangle):
    return str(triangle[0]), triangle[1], [corner[:3] for corner in triangle[2]]


def as_float(text):
    """The 32-bit float that a number's text gives."""
    return struct.unpack("<f", struct.pack("<f", float(text)))[0]


def positions_ahead_of_first_switch(obj):
    """The corner positions of the OBJ's triangles before its first usemtl."""
    positions, ahead = [], set()
    with open(obj, "rb") as mesh:
        for line in mesh.read().splitlines():
            key, _, rest = line.partition(b" ")
            if key == b"v":
                positions.append(tuple(as_float(x) for x in rest.split()))
            elif key == b"usemtl":
                break
            elif key == b"f":
                ahead.add(tuple(positions[int(corner.split(b"/")[0]) - 1] for corner in rest.split()))
    return ahead


def without_assimps_material_ahead(triangles, ahead):
    return sorted(((None, ()) + t[2:] if tuple(tuple(as_float(x) for x in c[:3]) for c in t[2]) in ahead else t
                   for t in triangles), key=triangle_order)


def float_step(value):
    """The spacing of 32-bit floats at 1 + |value|: glTF's V is 1 + V,
    rounded once to a float of that size."""
    return 2.0 ** (math.frexp(1 + abs(value))[1] - 24)


def same_triangles(from_obj, from_glb):
    if len(from_obj) != len(from_glb):
        return f"{len(from_obj)} triangles from the OBJ, {len(from_glb)} from the GLB"
    for number, (a, b) in enumerate(zip(from_obj, from_glb)):
        if a[:2] != b[:2]:
            return f"triangle {number}: material {a[:2]} from the OBJ, {b[:2]} from the GLB"
        for corner_a, corner_b in zip(a[2], b[2]):
            if (corner_a[:4] != corner_b[:4] or
                    abs(corner_a[4] - corner_b[4]) > float_step(corner_a[4])):
                return f"triangle {number}: corner {corner_a} from the OBJ, {corner_b} from the GLB"
    return None


def has_non_finite_positions(triangles):
    return any(not math.isfinite(x) for t in triangles for corner in t[2] for x in corner[:3])


def same_materials(from_obj, from_glb):
    """For a model whose scale is not finite: the OBJ's positions are too,
    and the GLB shows the codes instead, so only the triangles' count and
    materials can be compared."""
    if len(from_obj) != len(from_glb):
        return f"{len(from_obj)} triangles from the OBJ, {len(from_glb)} from the GLB"
    materials = lambda triangles: sorted((str(t[0]), t[1]) for t in triangles)
    if materials(from_obj) != materials(from_glb):
        return f"materials {materials(from_obj)} from the OBJ, {materials(from_glb)} from the GLB"
    return None


def main():
    if shutil.which("assimp") is None:
        print("SKIPPED: assimp is not installed (Debian package assimp-utils)")
        return 77
    folder = sys.argv[1]
    names = sorted(file[:-4] for file in os.listdir(folder) if file.endswith(".glb"))
    failed = False
    with tempfile.TemporaryDirectory() as work:
        for name in names:
            from_obj, obj_error = read_back(os.path.join(folder, name + ".obj"), work,
                                            windows_1252, windows_1252)
            from_glb, glb_error = read_back(os.path.join(folder, name + ".glb"), work,
                                            lambda b: b.decode("utf-8"),
                                            lambda b: urllib.parse.unquote(b.decode("ascii")))
            if from_obj is None or from_glb is None:
                problem = None if from_obj is None and from_glb is None else \
                    f"assimp read only one of the files: {obj_error or glb_error}"
            elif has_non_finite_positions(from_obj):
                problem = same_materials(from_obj, from_glb)
            else:
                ahead = positions_ahead_of_first_switch(os.path.join(folder, name + ".obj"))
                problem = same_triangles(without_assimps_material_ahead(from_obj, ahead), from_glb)
            count = len(from_obj or [])
            print(f"{name}: " + (problem or f"the same {count} triangles"))
            failed = failed or problem is not None
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

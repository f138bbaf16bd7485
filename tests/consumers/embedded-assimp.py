#!/usr/bin/env python3
"""Checks that assimp finds a GLB's textures inside it: as many embedded
textures as expected, and every texture its materials refer to one of
them ("*N"), none a file beside it.

Usage: embedded-assimp.py FILE.glb COUNT  (exit 77 when assimp is missing)
"""
import re
import shutil
import subprocess
import sys


def main():
    if shutil.which("assimp") is None:
        print("SKIPPED: assimp is not installed")
        return 77
    path, expected = sys.argv[1], int(sys.argv[2])
    info = subprocess.run(["assimp", "info", path, "-r"], capture_output=True, text=True, check=True).stdout
    embedded = int(re.search(r"^Textures \(embed\.\):\s*(\d+)", info, re.M).group(1))
    refs = re.findall(r"^    '(.*)'$", info.split("Texture Refs:", 1)[1], re.M) if "Texture Refs:" in info else []
    outside = sorted({ref for ref in refs if not re.fullmatch(r"\*\d+", ref)})
    used = {int(ref[1:]) for ref in refs if ref not in outside}
    print(f"{path}: {embedded} embedded textures, referred to: {sorted(used)}, files beside it: {outside}")
    return 0 if embedded == expected and used == set(range(expected)) and not outside else 1


sys.exit(main())

#!/usr/bin/env python3
"""Checks that every include between the folders of src/ points down.

The folders are ranked lowest first; a file may include its own folder's
headers and those of any lower rank, never a higher or equal one elsewhere,
so no two folders can include each other. A folder missing from the ranks
fails too, so that a new one is placed on purpose.
"""
import pathlib
import re
import sys

# Lowest first. Folders of one rank may not include each other.
RANKS = [
    ["errors"],
    ["numeric"],
    ["text"],
    ["os"],
    ["io"],
    ["model"],
    ["export"],
    ["import", "textures", "render"],
    ["conversion"],
    ["ui", "cli"],
    ["pack", "vk0obj"],
]
RANK_OF = {folder: rank for rank, folders in enumerate(RANKS) for folder in folders}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z0-9_]+)/', re.MULTILINE)


def faults(source_root):
    found = []
    for path in sorted(source_root.rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        folder = path.relative_to(source_root).parts[0]
        if folder not in RANK_OF:
            found.append(f"{path}: the folder {folder} has no rank")
            continue
        for target in INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace")):
            if target == folder:
                continue
            if target not in RANK_OF:
                found.append(f"{path}: includes {target}/, which has no rank")
            elif RANK_OF[target] >= RANK_OF[folder]:
                found.append(f"{path}: {folder}/ includes {target}/, which is not below it")
    return found


def main():
    source_root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "src")
    found = faults(source_root)
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())

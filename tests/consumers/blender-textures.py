"""Imports OBJ files with Blender's OBJ importer, headless, and checks that
every texture image their materials name has loaded, except those named
missing. Each image is listed as Blender found it.

Usage: blender -b --factory-startup --python blender-textures.py --
           [--missing NAME]... FILE.obj...
"""
import os
import sys

import bpy


def arguments():
    args = sys.argv[sys.argv.index("--") + 1:]
    missing, files = set(), []
    while args:
        arg = args.pop(0)
        if arg == "--missing":
            missing.add(args.pop(0))
        else:
            files.append(arg)
    return missing, files


def image_loaded(image):
    """Whether the image's file was read: Blender keeps a placeholder,
    without pixels, for one it could not find."""
    return image.has_data or (image.size[0] > 0 and image.size[1] > 0)


def main():
    missing, files = arguments()
    failed = False
    for path in files:
        bpy.ops.wm.read_factory_settings(use_empty=True)
        bpy.ops.import_scene.obj(filepath=path)
        images = [image for image in bpy.data.images if image.source == "FILE"]
        if not images:
            print(f"{path}: no images at all")
            failed = True
        for image in images:
            name = os.path.basename(image.filepath)
            loaded = image_loaded(image)
            print(f"{path}: {'loaded' if loaded else 'not loaded'} {image.filepath!r}")
            if loaded == (name in missing):
                failed = True
    sys.exit(1 if failed else 0)


try:
    main()
except SystemExit:
    raise
except BaseException as error:
    print(f"failed: {error}")
    sys.exit(1)

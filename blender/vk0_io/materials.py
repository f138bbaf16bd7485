# What a Blender material is in the model: its name (the user's edits win
# over what the import kept) and the image it shows, whose file the export
# brings along under that name.
import os
import re

import bpy

# Blender names a second material of one name "name.001" and cuts a name at
# 63 bytes, at a whole character.
_NUMBERED = re.compile(r"\.\d{3,}$")
_CUT_BYTES = 63
IMAGE_EXTENSIONS = {".png": "PNG", ".jpg": "JPEG", ".jpeg": "JPEG", ".bmp": "BMP", ".tga": "TARGA",
                    ".tif": "TIFF", ".tiff": "TIFF", ".exr": "OPEN_EXR", ".hdr": "HDR", ".webp": "WEBP"}


def node_tree(material):
    """The material's nodes, or None where it has none in use (Blender 5
    always uses them and no longer asks)."""
    if bpy.app.version < (5, 0, 0) and not material.use_nodes:
        return None
    return material.node_tree


def use_nodes(material):
    if bpy.app.version < (5, 0, 0):
        material.use_nodes = True


def image_of(material):
    """The image of the texture node feeding the base colour, else of the
    first image texture node; None when it has no image."""
    tree = node_tree(material)
    if tree is None:
        return None
    textures = [node for node in tree.nodes if node.type == "TEX_IMAGE" and node.image is not None]
    for node in textures:
        if any(link.to_socket.name == "Base Color" for link in node.outputs["Color"].links):
            return node.image
    return textures[0].image if textures else None


def image_path(image):
    """The absolute path of the image's file, or "" for one with none."""
    if image is None or not image.filepath:
        return ""
    return os.path.normpath(bpy.path.abspath(image.filepath, library=image.library))


def image_file_name(image):
    """The file name the model records for an image: its file's name, else
    its Blender name, given ".png" when that names no image type."""
    name = os.path.basename(image_path(image)) or image.name
    return name if os.path.splitext(name)[1].lower() in IMAGE_EXTENSIONS else name + ".png"


def _is_import_name(material, whole_name):
    """Whether the material still has the name the import gave it: the whole
    name, or the form Blender cut it to, or either numbered by Blender."""
    name = material.name
    if name == material.get("vk0_blender_name"):
        return True
    base = _NUMBERED.sub("", name)
    if base == whole_name:
        return True
    cut = whole_name.encode("utf-8")[:_CUT_BYTES].decode("utf-8", "ignore")
    return bool(base) and base == cut


def model_name(material):
    """The model's name for the material. The whole name the import kept,
    while the user has neither renamed the material nor given it another
    image; a renamed one's new name; else the file name of its image, else
    its Blender name."""
    image = image_of(material)
    if "vk0_name" in material:
        whole_name = str(material["vk0_name"])
        path = image_path(image)
        swapped = image is not None and (not path or path != material.get("vk0_image", ""))
        renamed = not _is_import_name(material, whole_name)
        if not swapped:
            return material.name if renamed else whole_name
    return image_file_name(image) if image is not None else material.name

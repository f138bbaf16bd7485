# File > Import: each .vk0 converted by vk0obj into a GLB in a temporary
# folder, read here into one mesh object named after the file, with one
# Blender vertex per model vertex, its materials and their textures.
import hashlib
import json
import os
import tempfile

import bpy
import numpy as np

from . import axes, glb
from .materials import image_path, use_nodes
from .programs import find_program, run_program

AUX_ATTRIBUTES = ("Aux0", "Aux1")
CODE_ATTRIBUTES = ("vk0_code_x", "vk0_code_y", "vk0_code_z")
TEXCOORD_ATTRIBUTE = "vk0_texcoord"  # as the GLB had them, for vertices in no triangle


def layout_fingerprint(vertex_count, corners, materials):
    """What tells export whether the triangles and their materials are the
    ones imported: the vertex count, the corners and each triangle's material."""
    digest = hashlib.sha256(str(vertex_count).encode())
    digest.update(np.ascontiguousarray(corners, "<u4").tobytes())
    digest.update(np.ascontiguousarray(materials, "<i4").tobytes())
    return digest.hexdigest()


def read_model(glb_path):
    """The mesh of vk0obj's GLB: vertices, triangles and materials."""
    document, binary = glb.read_glb(glb_path)
    model = {"materials": document.get("materials", []),
             "carried": document.get("asset", {}).get("extras", {}).get("vk0", {}),
             "positions": np.zeros((0, 3), np.float32), "texcoords": np.zeros((0, 2), np.float32),
             "aux": np.zeros((0, 2), np.uint8), "codes": None,
             "corners": np.zeros((0, 3), np.uint32), "triangle_materials": np.zeros(0, np.int32)}
    meshes = document.get("meshes", [])
    if not meshes:
        return model
    primitives = meshes[0]["primitives"]
    attributes = primitives[0]["attributes"]
    model["positions"] = glb.accessor(document, binary, attributes["POSITION"])
    model["texcoords"] = glb.accessor(document, binary, attributes["TEXCOORD_0"])
    model["aux"] = glb.accessor(document, binary, attributes["_AUX"])
    if "_CODES" in attributes:
        model["codes"] = glb.accessor(document, binary, attributes["_CODES"])
    corners, materials = [], []
    for primitive in primitives:
        if primitive.get("mode", 4) != 4:
            continue
        indices = glb.accessor(document, binary, primitive["indices"]).reshape(-1, 3)
        corners.append(indices.astype(np.uint32))
        materials.append(np.full(len(indices), primitive.get("material", -1), np.int32))
    if corners:
        model["corners"] = np.concatenate(corners)
        model["triangle_materials"] = np.concatenate(materials)
    return model


# The textures are looked up here rather than by vk0obj's --textures, which
# copies or embeds what it finds without saying where it found it: an
# imported image stays linked to the user's own file (vk0_image records it
# for the export, and Image > Reload shows an outside edit), never to a
# copy in a temporary folder or bytes packed into the .blend.
def find_texture(name, folders):
    """The texture file of the material name in the first folder that has it
    (the name's case ignored where no file matches exactly), or None."""
    relative = name.replace("\\", "/")
    for folder in folders:
        path = os.path.join(folder, *relative.split("/"))
        if os.path.isfile(path):
            return path
        parent, wanted = os.path.dirname(path), os.path.basename(path).lower()
        try:
            for entry in os.listdir(parent):
                if entry.lower() == wanted and os.path.isfile(os.path.join(parent, entry)):
                    return os.path.join(parent, entry)
        except OSError:
            pass
    return None


def make_material(name, group, folders, warnings, source_name):
    material = bpy.data.materials.new(name or "vk0 material")
    material["vk0_name"] = name  # whole: Blender cuts its own names at 63 bytes
    material["vk0_blender_name"] = material.name  # a rename by the user then shows
    if group is not None:
        material["vk0_group"] = json.dumps(group)  # 32-bit unsigned values, beyond Blender's integers
    use_nodes(material)
    shader = material.node_tree.nodes.get("Principled BSDF")
    if shader is not None:
        shader.inputs["Metallic"].default_value = 0.0
    if not name:
        return material
    path = find_texture(name, folders)
    if path is None:
        warnings.append(f'{source_name}: texture "{name}" not found in {", ".join(folders)}')
        return material
    texture = material.node_tree.nodes.new("ShaderNodeTexImage")
    texture.image = bpy.data.images.load(path, check_existing=True)
    material["vk0_image"] = image_path(texture.image)  # another image given by the user then shows
    texture.location = (-400, 300)
    if shader is not None:
        material.node_tree.links.new(texture.outputs["Color"], shader.inputs["Base Color"])
    return material


def point_attribute(mesh, name, kind, field, values):
    attribute = mesh.attributes.new(name, kind, "POINT")
    attribute.data.foreach_set(field, np.ascontiguousarray(values).reshape(-1))


def build_mesh(name, model, materials):
    """A mesh of the model's vertices and triangles, in Blender's axes (Z up)."""
    positions, corners = model["positions"], model["corners"]
    mesh = bpy.data.meshes.new(name)
    mesh.vertices.add(len(positions))
    mesh.vertices.foreach_set("co", axes.blender_positions(positions).astype(np.float32).reshape(-1))
    mesh.loops.add(corners.size)
    mesh.loops.foreach_set("vertex_index", corners.astype(np.int32).reshape(-1))
    mesh.polygons.add(len(corners))
    mesh.polygons.foreach_set("loop_start", np.arange(0, corners.size, 3, dtype=np.int32))
    try:
        mesh.polygons.foreach_set("loop_total", np.full(len(corners), 3, np.int32))
    except (AttributeError, TypeError, RuntimeError):
        pass  # read-only where the loop starts alone define the polygons
    for material in materials:
        mesh.materials.append(material)
    slots = model["triangle_materials"].copy()
    if (slots < 0).any():  # triangles without a material: an empty slot after the model's
        mesh.materials.append(None)
        slots[slots < 0] = len(materials)
    mesh.polygons.foreach_set("material_index", slots)
    uv_of_vertex = axes.blender_uvs(model["texcoords"])
    mesh.uv_layers.new(name="UVMap").data.foreach_set("uv", uv_of_vertex[corners.reshape(-1)].reshape(-1))
    point_attribute(mesh, TEXCOORD_ATTRIBUTE, "FLOAT2", "vector", model["texcoords"].astype(np.float32))
    for column, attribute in enumerate(AUX_ATTRIBUTES):  # the bytes, 0 to 255
        point_attribute(mesh, attribute, "INT", "value", model["aux"][:, column].astype(np.int32))
    if model["codes"] is not None:
        for column, attribute in enumerate(CODE_ATTRIBUTES):
            point_attribute(mesh, attribute, "INT", "value", model["codes"][:, column].astype(np.int32))
    mesh["vk0_model"] = json.dumps(model["carried"])
    mesh["vk0_layout"] = layout_fingerprint(len(positions), corners, model["triangle_materials"])
    mesh.update(calc_edges=True)
    return mesh


def import_file(context, path, extra_folders, obj_program, warnings):
    """Converts and adds one file; raises ProgramError with vk0obj's message."""
    name = os.path.splitext(os.path.basename(path))[0]
    with tempfile.TemporaryDirectory(prefix="vk0_io") as folder:
        # Named in the temporary folder itself, whose path may hold any character.
        run_program(obj_program, ["-q", "--format", "glb", "-o", "model.glb", "--", os.path.abspath(path)], folder)
        model = read_model(os.path.join(folder, "model.glb"))
    folders = [os.path.dirname(os.path.abspath(path)), *extra_folders]
    materials = []
    for record in model["materials"]:
        full_name = record.get("name", "")
        full_name = full_name[len(glb.MATERIAL_PREFIX):] if full_name.startswith(glb.MATERIAL_PREFIX) else full_name
        group = record.get("extras", {}).get("vk0", {}).get("group")
        materials.append(make_material(full_name, group, folders, warnings, os.path.basename(path)))
    mesh = build_mesh(name, model, materials)
    mesh["vk0_source"] = path
    obj = bpy.data.objects.new(name, mesh)
    context.collection.objects.link(obj)
    return obj


def find_obj_program(context):
    preferences = context.preferences.addons[__package__].preferences
    return find_program("vk0obj", preferences.vk0obj_path)

# File > Export: the selected mesh objects (or the active one), triangulated
# with their transforms applied, written as one GLB carrying what the import
# kept, and packed into the model file by vk0pack.
import json
import os
import tempfile

import bmesh
import bpy
import numpy as np

from . import glb
from .import_vk0 import AUX_ATTRIBUTES, CODE_ATTRIBUTES, TEXCOORD_ATTRIBUTE, layout_fingerprint
from .programs import find_program, run_program


def _array(collection, field, dtype, width=1):
    values = np.empty(len(collection) * width, dtype)
    collection.foreach_get(field, values)
    return values.reshape(-1, width) if width > 1 else values


def _attribute(mesh, name, field, dtype, width=1):
    attribute = mesh.attributes.get(name)
    if attribute is None or attribute.domain != "POINT":
        return None
    return _array(attribute.data, field, dtype, width)


def material_name(material):
    """The model's name for a material: the whole name the import kept, else
    the file name of its image texture, else its own name."""
    if "vk0_name" in material:
        return str(material["vk0_name"])
    if material.use_nodes:
        for node in material.node_tree.nodes:
            if node.type == "TEX_IMAGE" and node.image is not None:
                return os.path.basename(bpy.path.abspath(node.image.filepath)) or node.image.name
    return material.name


def triangulated_mesh(obj, depsgraph):
    """The object's evaluated mesh, its polygons split into triangles."""
    mesh = bpy.data.meshes.new_from_object(obj.evaluated_get(depsgraph), depsgraph=depsgraph)
    if (_array(mesh.polygons, "loop_total", np.int32) != 3).any():
        editable = bmesh.new()
        editable.from_mesh(mesh)
        bmesh.ops.triangulate(editable, faces=editable.faces[:])
        editable.to_mesh(mesh)
        editable.free()
    return mesh


def texture_coordinates(mesh, corners):
    """Each vertex's coordinates as the GLB holds them (U, 1 - Blender's V),
    from its last corner's UV; a vertex in no triangle keeps those imported."""
    stored = _attribute(mesh, TEXCOORD_ATTRIBUTE, "vector", np.float32, 2)
    texcoords = stored.copy() if stored is not None else np.zeros((len(mesh.vertices), 2), np.float32)
    if mesh.uv_layers.active is None or corners.size == 0:
        return texcoords
    uv = _array(mesh.uv_layers.active.data, "uv", np.float32, 2)
    texcoords[corners.reshape(-1)] = np.stack([uv[:, 0], 1.0 - uv[:, 1].astype(np.float64)], axis=1)
    return texcoords


def object_model(obj, depsgraph, material_indices, errors):
    """One object's part of the model, in the GLB's axes."""
    mesh = triangulated_mesh(obj, depsgraph)
    try:
        positions = _array(mesh.vertices, "co", np.float32, 3)
        corners = _array(mesh.loops, "vertex_index", np.int64).reshape(-1, 3).astype(np.uint32)
        slots = _array(mesh.polygons, "material_index", np.int64)
        matrix = np.array(obj.matrix_world, np.float64)
        if not np.array_equal(matrix, np.identity(4)):
            placed = positions.astype(np.float64) @ matrix[:3, :3].T + matrix[:3, 3]
            positions = placed.astype(np.float32)
            if np.linalg.det(matrix[:3, :3]) < 0:  # mirrored: keep the faces' fronts outside
                corners = corners[:, ::-1].copy()
        glb_positions = np.stack([positions[:, 0], positions[:, 2], -positions[:, 1]], axis=1)
        aux = np.zeros((len(positions), 2), np.int64)
        for column, name in enumerate(AUX_ATTRIBUTES):
            values = _attribute(mesh, name, "value", np.int32)
            if values is None:
                continue
            outside = np.flatnonzero((values < 0) | (values > 255))
            if outside.size:
                errors.append(f"{obj.name}: {name} of vertex {outside[0] + 1} is {values[outside[0]]},"
                              " outside 0 to 255")
            aux[:, column] = values
        codes = [_attribute(mesh, name, "value", np.int32) for name in CODE_ATTRIBUTES]
        part = {"positions": glb_positions, "texcoords": texture_coordinates(mesh, corners),
                "aux": aux, "corners": corners,
                "codes": np.stack(codes, axis=1) if all(c is not None for c in codes) else None}
    finally:
        bpy.data.meshes.remove(mesh)
    slot_materials = [material_indices(slot.material) for slot in obj.material_slots]
    lookup = np.array(slot_materials + [-1], np.int64)
    part["triangle_materials"] = lookup[np.clip(slots, 0, len(slot_materials))] if len(slots) else slots
    return part


def gather_model(objects, depsgraph, errors):
    """The objects joined into one model, as glb.write_model_glb takes it."""
    materials, index_of = [], {}

    def material_index(material):
        if material is None:
            return -1
        if material.name not in index_of:
            index_of[material.name] = len(materials)
            group = json.loads(material["vk0_group"]) if "vk0_group" in material else None
            materials.append((material_name(material), group))
        return index_of[material.name]

    parts = [object_model(obj, depsgraph, material_index, errors) for obj in objects]
    offsets = np.cumsum([0] + [len(part["positions"]) for part in parts])
    corners = np.concatenate([part["corners"] + offset for part, offset in zip(parts, offsets)])
    triangle_materials = np.concatenate([part["triangle_materials"] for part in parts])
    model = {"positions": np.concatenate([part["positions"] for part in parts]),
             "texcoords": np.concatenate([part["texcoords"] for part in parts]),
             "aux": np.concatenate([part["aux"] for part in parts]),
             "codes": parts[0]["codes"] if len(parts) == 1 else None,
             "materials": materials, "runs": []}
    carried = {"version": 1}
    try:
        carried = json.loads(objects[0].data.get("vk0_model", "")) or carried
    except ValueError:
        pass
    unedited = len(objects) == 1 and objects[0].data.get("vk0_layout") == layout_fingerprint(
        len(model["positions"]), corners, triangle_materials)
    if not unedited:  # the counts would claim the triangles and groups are still those imported
        carried.pop("vertices", None)
        carried.pop("triangles", None)
    model["carried"] = carried
    # One run of triangles for each stretch with one material.
    switches = np.flatnonzero(np.diff(triangle_materials)) + 1
    for start, end in zip([0, *switches], [*switches, len(triangle_materials)]):
        if end > start:
            model["runs"].append((int(triangle_materials[start]), corners[start:end]))
    return model


def export_objects(context, objects, target, pack_program):
    """Packs the objects into target; returns vk0pack's warnings, or raises
    ProgramError (or ValueError) with the message for the report."""
    errors = []
    model = gather_model(objects, context.evaluated_depsgraph_get(), errors)
    if errors:
        raise ValueError("; ".join(errors))
    target = os.path.abspath(target)
    stem = os.path.splitext(os.path.basename(target))[0] or "model"
    with tempfile.TemporaryDirectory(prefix="vk0_io") as folder:
        glb.write_model_glb(os.path.join(folder, stem + ".glb"), model)
        return run_program(pack_program, ["-q", "-o", target, "--", stem + ".glb"], folder)


def objects_to_export(context):
    selected = [obj for obj in context.selected_objects if obj.type == "MESH"]
    if selected:
        return selected
    active = context.active_object
    return [active] if active is not None and active.type == "MESH" else []


def find_pack_program(context):
    preferences = context.preferences.addons[__package__].preferences
    return find_program("vk0pack", preferences.vk0pack_path)

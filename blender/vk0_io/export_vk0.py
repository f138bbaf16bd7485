# File > Export: the chosen mesh objects, triangulated with their
# transforms (and, by choice, modifiers) applied, split into one model vertex
# per distinct corner, written as one GLB carrying what the import kept, and
# packed into the model file by vk0pack; their images go beside it.
import json
import os
import tempfile

import bmesh
import bpy
import numpy as np

from . import axes, glb
from .import_vk0 import AUX_ATTRIBUTES, CODE_ATTRIBUTES, TEXCOORD_ATTRIBUTE, layout_fingerprint
from .materials import image_of, model_name
from .programs import find_program, run_program
from .textures import TexturePlan

MAX_VERTICES = 65536  # what a model file's 16-bit indices reach
TEXCOORD_RANGE = 128.0  # a model file's texture coordinates run from -128 to +128


class ExportOptions:
    """The choices of the export dialog, with the defaults it shows."""

    def __init__(self, use_selection=True, use_mesh_modifiers=True, uv_map="", copy_textures=True,
                 replace_textures=False):
        self.use_selection, self.use_mesh_modifiers, self.uv_map = use_selection, use_mesh_modifiers, uv_map
        self.copy_textures, self.replace_textures = copy_textures, replace_textures


def _array(collection, field, dtype, width=1):
    values = np.empty(len(collection) * width, dtype)
    collection.foreach_get(field, values)
    return values.reshape(-1, width) if width > 1 else values


def _attribute(mesh, name, field, dtype, width=1, domains=("POINT",)):
    attribute = mesh.attributes.get(name)
    if attribute is None or attribute.domain not in domains:
        return None, None
    return _array(attribute.data, field, dtype, width), attribute.domain


def triangulated_mesh(obj, depsgraph, use_mesh_modifiers):
    """The object's mesh, with its modifiers or without, its polygons split
    into triangles."""
    source = obj.evaluated_get(depsgraph) if use_mesh_modifiers else obj
    mesh = bpy.data.meshes.new_from_object(source, preserve_all_data_layers=True, depsgraph=depsgraph)
    if (_array(mesh.polygons, "loop_total", np.int32) != 3).any():
        editable = bmesh.new()
        editable.from_mesh(mesh)
        bmesh.ops.triangulate(editable, faces=editable.faces[:])
        editable.to_mesh(mesh)
        editable.free()
    return mesh


def _uv_layer(mesh, uv_map, obj, warnings):
    """The UV map asked for by name (empty: the active one), or the active
    one with a warning where the mesh has no map of that name."""
    if uv_map:
        layer = mesh.uv_layers.get(uv_map)
        if layer is not None:
            return layer
        warnings.append(f'{obj.name}: no UV map "{uv_map}"; its active UV map was used')
    return mesh.uv_layers.active


def _outside_a_byte(mesh, name, domains=("POINT", "CORNER")):
    """The first value of the Aux attribute outside 0 to 255, as (where,
    index, value), or None."""
    values, domain = _attribute(mesh, name, "value", np.int32, domains=domains)
    if values is None:
        return None
    outside = np.flatnonzero((values < 0) | (values > 255))
    if not outside.size:
        return None
    return "vertex" if domain == "POINT" else "face corner", int(outside[0]), int(values[outside[0]])


def _placed(positions, matrix):
    """Positions moved by the object's transform, as 32-bit floats."""
    if np.array_equal(matrix, np.identity(4)):
        return positions.astype(np.float32)
    with np.errstate(over="ignore", invalid="ignore"):
        return (positions.astype(np.float64) @ matrix[:3, :3].T + matrix[:3, 3]).astype(np.float32)


def _outside_texcoords(texcoords):
    """Which texture coordinates a model file cannot hold (or are no number)."""
    return ~(np.abs(texcoords) <= TEXCOORD_RANGE).all(axis=1)


def value_errors(obj, uv_map):
    """What the object's own mesh holds that a model file cannot: Aux values
    that are no byte, positions that are no finite number once placed, UVs
    outside -128 to 128; each naming the vertex or face corner by the index
    Blender's spreadsheet shows."""
    errors = []
    mesh = obj.data
    for name in AUX_ATTRIBUTES:
        found = _outside_a_byte(mesh, name)
        if found is not None:
            where, index, value = found
            errors.append(f"{obj.name}: {name} of {where} {index} is {value}, outside 0 to 255")
    placed = _placed(_array(mesh.vertices, "co", np.float64, 3), np.array(obj.matrix_world, np.float64))
    bad = np.flatnonzero(~np.isfinite(placed).all(axis=1))
    if bad.size:
        errors.append(f"{obj.name}: vertex {bad[0]} has a position that is not a finite number")
    layer = (mesh.uv_layers.get(uv_map) if uv_map else None) or mesh.uv_layers.active
    if layer is not None:
        bad = np.flatnonzero(_outside_texcoords(axes.glb_texcoords(_array(layer.data, "uv", np.float32, 2))))
        if bad.size:
            errors.append(f"{obj.name}: face corner {bad[0]} has a UV outside -128 to 128")
    return errors


def _aux_bytes(mesh, corner_vertices):
    """Each corner's two Aux bytes, from the attributes on its vertex (or on
    the corner itself)."""
    aux = np.zeros((len(corner_vertices), 2), np.int64)
    for column, name in enumerate(AUX_ATTRIBUTES):
        values, domain = _attribute(mesh, name, "value", np.int32, domains=("POINT", "CORNER"))
        if values is not None:
            aux[:, column] = values[corner_vertices] if domain == "POINT" else values
    return aux


def modifier_errors(obj, positions, texcoords, aux):
    """What the object's modifiers made that a model file cannot hold."""
    errors = []
    if ((aux < 0) | (aux > 255)).any():
        errors.append(f"{obj.name}: its modifiers make Aux values outside 0 to 255")
    if not np.isfinite(positions).all():
        errors.append(f"{obj.name}: its modifiers make a position that is not a finite number")
    if _outside_texcoords(texcoords).any():
        errors.append(f"{obj.name}: its modifiers make a UV outside -128 to 128")
    return errors


def texcoord_codes(texcoords):
    """The 16-bit codes a model file stores texture coordinates as (-128 to
    +128 in 65535 steps): corners with the same codes are one vertex to it."""
    steps = np.rint((texcoords.astype(np.float64) / TEXCOORD_RANGE + 1.0) * 32767.5)
    return np.clip(np.nan_to_num(steps), 0, 65535).astype(np.int64)


def split_vertices(vertex_count, corner_vertices, corner_texcoords, corner_aux, free_texcoords, free_aux):
    """One model vertex per distinct (Blender vertex, texture coordinates as
    the model stores them, Aux bytes), in the order of the Blender vertices;
    a vertex in no corner is kept once with free_texcoords and free_aux.
    Returns each model vertex's Blender vertex, texture coordinates (its
    first corner's) and Aux bytes, and each corner's model vertex. A mesh
    without seams keeps its vertices as they are."""
    used = np.zeros(vertex_count, bool)
    used[corner_vertices] = True
    free = np.flatnonzero(~used)
    vertices = np.concatenate([corner_vertices, free])
    texcoords = np.concatenate([corner_texcoords, free_texcoords[free]]).astype(np.float32)
    aux = np.concatenate([corner_aux, free_aux[free]])
    # What tells corners of one vertex apart, in one integer: both codes and both bytes.
    codes, aux_bytes = texcoord_codes(texcoords), np.clip(aux, 0, 255)
    rest = (codes[:, 0] << 32) | (codes[:, 1] << 16) | (aux_bytes[:, 0] << 8) | aux_bytes[:, 1]
    kind_of = np.empty(vertex_count, np.int64)
    kind_of[vertices] = rest  # some corner's, for each vertex
    if (kind_of[vertices] == rest).all():  # no seams: each vertex as it is
        corner_of = np.empty(vertex_count, np.int64)
        corner_of[vertices] = np.arange(len(vertices))
        return (np.arange(vertex_count), texcoords[corner_of], aux[corner_of],
                corner_vertices.astype(np.uint32))
    order = np.lexsort((rest, vertices))  # stable: the first corner of each kind leads
    sorted_vertices, sorted_rest = vertices[order], rest[order]
    starts = np.ones(len(order), bool)
    starts[1:] = (sorted_vertices[1:] != sorted_vertices[:-1]) | (sorted_rest[1:] != sorted_rest[:-1])
    inverse = np.empty(len(order), np.int64)
    inverse[order] = np.cumsum(starts) - 1
    first = order[starts]
    return vertices[first], texcoords[first], aux[first], inverse[:len(corner_vertices)].astype(np.uint32)


def object_model(obj, depsgraph, options, material_indices, errors, warnings):
    """One object's part of the model, in the GLB's axes."""
    own_errors = value_errors(obj, options.uv_map)
    errors.extend(own_errors)
    mesh = triangulated_mesh(obj, depsgraph, options.use_mesh_modifiers)
    try:
        positions = _array(mesh.vertices, "co", np.float32, 3)
        corner_vertices = _array(mesh.loops, "vertex_index", np.int64)
        slots = _array(mesh.polygons, "material_index", np.int64)
        stored, _ = _attribute(mesh, TEXCOORD_ATTRIBUTE, "vector", np.float32, 2)
        free_texcoords = stored if stored is not None else np.zeros((len(positions), 2), np.float32)
        layer = _uv_layer(mesh, options.uv_map, obj, warnings)
        corner_texcoords = (axes.glb_texcoords(_array(layer.data, "uv", np.float32, 2)) if layer is not None
                            else free_texcoords[corner_vertices])
        corner_aux = _aux_bytes(mesh, corner_vertices)
        free_aux = np.zeros((len(positions), 2), np.int64)
        for column, name in enumerate(AUX_ATTRIBUTES):
            values, domain = _attribute(mesh, name, "value", np.int32)
            if domain == "POINT":
                free_aux[:, column] = values
        codes = [_attribute(mesh, name, "value", np.int32)[0] for name in CODE_ATTRIBUTES]
    finally:
        bpy.data.meshes.remove(mesh)
    vertices, texcoords, aux, corners = split_vertices(len(positions), corner_vertices, corner_texcoords,
                                                       corner_aux, free_texcoords, free_aux)
    if len(vertices) > MAX_VERTICES:
        errors.append(f"{obj.name}: {len(vertices)} vertices once split at its UV seams, more than the "
                      f"{MAX_VERTICES} a model file can hold")
    matrix = np.array(obj.matrix_world, np.float64)
    positions = _placed(positions[vertices], matrix)
    corners = corners.reshape(-1, 3)
    if np.linalg.det(matrix[:3, :3]) < 0:  # mirrored: keep the faces' fronts outside
        corners = corners[:, ::-1].copy()
    if not own_errors:
        errors.extend(modifier_errors(obj, positions, texcoords, aux))
    part = {"positions": axes.glb_positions(positions),
            "texcoords": texcoords, "aux": aux, "corners": corners,
            "codes": (np.stack([code[vertices] for code in codes], axis=1)
                      if all(code is not None for code in codes) else None)}
    slot_materials = [material_indices(slot.material) for slot in obj.material_slots]
    lookup = np.array(slot_materials + [-1], np.int64)
    part["triangle_materials"] = lookup[np.clip(slots, 0, len(slot_materials))] if len(slots) else slots
    return part


def gather_model(objects, depsgraph, options, errors, warnings):
    """The objects joined into one model, as glb.write_model_glb takes it,
    and each of its materials' images (None for one without)."""
    materials, images, index_of = [], [], {}

    def material_index(material):
        if material is None:
            return -1
        group = json.loads(material["vk0_group"]) if "vk0_group" in material else None
        record = (model_name(material), json.dumps(group))
        if record not in index_of:  # two imports of one model give its records once
            index_of[record] = len(materials)
            materials.append((record[0], group))
            images.append(image_of(material))
        return index_of[record]

    parts = [object_model(obj, depsgraph, options, material_index, errors, warnings) for obj in objects]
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
    return model, images


def _temporary_stem(target):
    """The GLB's name in the temporary folder: the target's own where it is
    ASCII (vk0pack's messages name it), else "model"."""
    stem = os.path.splitext(os.path.basename(target))[0]
    return stem if stem and stem.isascii() else "model"


def export_objects(context, objects, target, pack_program, options=None):
    """Packs the objects into target and brings their textures beside it;
    returns the warnings' lines, or raises ProgramError, TextureError or
    ValueError with the message for the report. Nothing is placed when
    anything fails."""
    options = options or ExportOptions()
    errors, warnings = [], []
    model, images = gather_model(objects, context.evaluated_depsgraph_get(), options, errors, warnings)
    if errors:
        raise ValueError("; ".join(errors))
    target = os.path.abspath(target)
    plan = TexturePlan(os.path.dirname(target), options.replace_textures)
    try:
        if options.copy_textures:
            for (name, _), image in zip(model["materials"], images):
                plan.add(name, image)
        stem = _temporary_stem(target)
        with tempfile.TemporaryDirectory(prefix="vk0_io") as folder:
            glb.write_model_glb(os.path.join(folder, stem + ".glb"), model)
            packed = run_program(pack_program, ["-q", "-o", target, "--", stem + ".glb"], folder)
        plan.place()
    finally:
        plan.drop()
    return warnings + plan.warnings + [line for line in packed.splitlines() if line.strip()]


def objects_to_export(context, use_selection=True):
    """The selected meshes (else the active one), or every visible mesh."""
    if not use_selection:
        return [obj for obj in context.view_layer.objects if obj.type == "MESH" and obj.visible_get()]
    selected = [obj for obj in context.selected_objects if obj.type == "MESH"]
    if selected:
        return selected
    active = context.active_object
    return [active] if active is not None and active.type == "MESH" else []


def find_pack_program(context):
    preferences = context.preferences.addons[__package__].preferences
    return find_program("vk0pack", preferences.vk0pack_path)

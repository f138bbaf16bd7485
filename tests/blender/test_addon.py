# The add-on's tests, run inside a headless Blender by run-blender-tests.sh:
# blender -b --factory-startup --python-exit-code 1 --python test_addon.py --
#     ADDON_ZIP VK0OBJ VK0PACK WORK zip|extension
# The models come from blender_models; the textures are written here. The
# add-on's own deprecated calls are errors.
import filecmp
import importlib
import os
import re
import shutil
import subprocess
import sys
import tempfile
import types
import unittest
import warnings

import addon_utils
import bmesh
import bpy
import numpy as np

ADDON_ZIP, VK0OBJ, VK0PACK, WORK, INSTALL = sys.argv[sys.argv.index("--") + 1 :]
# The add-on's module: a legacy add-on's own name, an extension's in its repository.
ADDON = "vk0_io" if INSTALL == "zip" else "bl_ext.user_default.vk0_io"
MODELS = os.path.join(WORK, "models")
LONG_NAME = "\u00e9" * 40 + ".png"  # 44 characters, 84 bytes in UTF-8
# Each texture beside crate.vk0 and its size; bark.png for barrel.vk0 is in
# an extra folder as Bark.PNG, and missing.png nowhere.
TEXTURES = {"wood.png": (4, 2), "metal.png": (8, 4), LONG_NAME: (2, 6)}
EXTRA_FOLDER = os.path.join(WORK, "extra textures")


def write_png(path, size):
    image = bpy.data.images.new("texture", *size)
    image.pixels = [0.25, 0.5, 0.75, 1.0] * (size[0] * size[1])
    image.filepath_raw = path
    image.file_format = "PNG"
    image.save()
    bpy.data.images.remove(image)


def vk0obj_text(model, folder):
    """vk0obj's OBJ of model, written into folder."""
    os.makedirs(folder, exist_ok=True)
    base = os.path.join(folder, os.path.splitext(os.path.basename(model))[0])
    subprocess.run([VK0OBJ, "-q", "-o", base + ".obj", model], check=True)
    with open(base + ".obj", "rb") as obj:
        return obj.read()


def obj_rows(text, tag):
    return np.array([[float(v) for v in line.split()[1:]] for line in text.decode("latin-1").splitlines()
                     if line.startswith(tag + " ")])


def obj_faces(text):
    """The OBJ's face lines and usemtl lines, in order."""
    return [line for line in text.decode("latin-1").splitlines() if line.startswith(("f ", "usemtl "))]


def new_scene():
    bpy.ops.wm.read_homefile(use_empty=True)
    preferences = bpy.context.preferences.addons[ADDON].preferences
    preferences.vk0obj_path, preferences.vk0pack_path = VK0OBJ, VK0PACK


def import_models(*names, folders=""):
    """Imports the models through the menu's operator."""
    assert bpy.ops.import_scene.vk0(directory=MODELS, files=[{"name": name} for name in names],
                                    texture_folders=folders) == {"FINISHED"}
    return {obj.name: obj for obj in bpy.context.scene.objects}


def export(path, obj=None, **options):
    """The report lines of exporting the selection (or obj alone) to path
    with the dialog's options, as the menu's operator reports them."""
    if obj is not None:
        for other in bpy.context.scene.objects:
            other.select_set(other is obj)
        bpy.context.view_layer.objects.active = obj
    return vk0_io.export_path(bpy.context, path, vk0_io.export_vk0.ExportOptions(**options))


class ImportTest(unittest.TestCase):
    def setUp(self):
        new_scene()

    def test_crate_gives_one_object_with_its_mesh_and_textured_materials(self):
        objects = import_models("crate.vk0")
        self.assertEqual(list(objects), ["crate"])
        mesh = objects["crate"].data
        self.assertEqual((len(mesh.vertices), len(mesh.polygons)), (10, 6))
        self.assertTrue(all(polygon.loop_total == 3 for polygon in mesh.polygons))
        names = [material["vk0_name"] for material in mesh.materials]
        self.assertEqual(names, ["wood.png", "metal.png", LONG_NAME])
        # Blender's own name: before 5.0, as many whole characters as fit in 63 bytes.
        self.assertEqual(mesh.materials[2].name, LONG_NAME if bpy.app.version >= (5, 0, 0) else LONG_NAME[:31])
        for material in mesh.materials:
            image = material.node_tree.nodes["Image Texture"].image
            self.assertEqual(tuple(image.size), TEXTURES[material["vk0_name"]])
            self.assertTrue(image.has_data)
        self.assertEqual(mesh.materials[0]["vk0_group"], "[7, 0, 2, 2147483649, 4294967295]")

        obj = vk0obj_text(os.path.join(MODELS, "crate.vk0"), os.path.join(WORK, "crate_obj"))
        v, vt = obj_rows(obj, "v").astype(np.float32), obj_rows(obj, "vt")
        positions = np.array([vertex.co[:] for vertex in mesh.vertices], np.float32)
        np.testing.assert_array_equal(positions, np.stack([v[:, 0], -v[:, 2], v[:, 1]], axis=1))
        # The GLB holds 1 + V as a float: one step of that float apart at most.
        for loop, uv in zip(mesh.loops, mesh.uv_layers.active.data):
            expected = vt[loop.vertex_index]
            step = np.spacing(np.float32(1 + abs(expected[1])))
            self.assertEqual(uv.uv[0], np.float32(expected[0]))
            self.assertLessEqual(abs(uv.uv[1] - expected[1]), step)
        aux = [[a.value for a in mesh.attributes[name].data] for name in ("Aux0", "Aux1")]
        self.assertEqual(len(set(aux[0])), 10)  # each vertex's bytes of its own

    def test_batch_imports_the_good_files_and_reports_the_rest(self):
        objects, reports = vk0_io.import_paths(
            bpy.context, [os.path.join(MODELS, name) for name in ("crate.vk0", "damaged.vk0", "barrel.vk0")],
            EXTRA_FOLDER)
        self.assertEqual([obj.name for obj in objects], ["crate", "barrel"])
        self.assertEqual(sorted(obj.name for obj in bpy.context.scene.objects), ["barrel", "crate"])
        self.assertEqual(reports, [
            ("ERROR", f"vk0obj: {MODELS}/damaged.vk0: Read beyond end of file."),
            ("WARNING", f'barrel.vk0: texture "missing.png" not found in {MODELS}, {EXTRA_FOLDER}')])
        barrel = objects[1].data
        bark = barrel.materials[0].node_tree.nodes["Image Texture"].image
        self.assertEqual(bpy.path.abspath(bark.filepath), os.path.join(EXTRA_FOLDER, "Bark.PNG"))
        # Its first triangles have no material: they use the empty slot after the model's two.
        self.assertEqual([m.name if m else None for m in barrel.materials], ["bark.png", "missing.png", None])
        self.assertEqual(barrel.polygons[0].material_index, 2)

    def test_a_missing_program_is_named_with_where_it_was_looked_for(self):
        preferences = bpy.context.preferences.addons[ADDON].preferences
        preferences.vk0obj_path = os.path.join(WORK, "nowhere", "vk0obj")
        saved_path = os.environ["PATH"]
        os.environ["PATH"] = os.path.join(WORK, "nowhere")
        try:
            objects, reports = vk0_io.import_paths(bpy.context, [os.path.join(MODELS, "crate.vk0")], "")
        finally:
            os.environ["PATH"] = saved_path
        addon_folder = os.path.dirname(vk0_io.__file__)
        self.assertEqual((objects, reports), ([], [("ERROR", (
            f"vk0obj was not found; looked in the add-on's preferences ({WORK}/nowhere/vk0obj does not exist), "
            f"the add-on's folder ({os.path.abspath(addon_folder)}), PATH"))]))


class ExportTest(unittest.TestCase):
    def setUp(self):
        new_scene()

    def test_unedited_round_trip_gives_the_same_file_and_its_textures(self):
        cases = [  # model, the export's warnings, the textures it copies
            ("crate", [], {name: os.path.join(MODELS, name) for name in TEXTURES}),
            ("barrel", [no_image("missing.png")],  # its GLB carries the position codes
             {"bark.png": os.path.join(EXTRA_FOLDER, "Bark.PNG")}),
            ("points", [no_image("a.png")], {}),
            ("empty", [no_image("a.png")], {}),
        ]
        for name, warnings_expected, textures in cases:
            with self.subTest(name):
                new_scene()
                objects = import_models(name + ".vk0", folders=EXTRA_FOLDER)
                folder = os.path.join(WORK, "round_trip", name)
                os.makedirs(folder)
                target = os.path.join(folder, name + ".vk0")
                self.assertEqual(export(target, objects[name]), [("WARNING", text) for text in warnings_expected])
                self.assertTrue(filecmp.cmp(target, os.path.join(MODELS, name + ".vk0"), shallow=False))
                self.assertEqual(sorted(os.listdir(folder)), sorted([name + ".vk0", *textures]))
                for copy, source in textures.items():
                    self.assertTrue(filecmp.cmp(os.path.join(folder, copy), source, shallow=False), copy)

    def test_edits_show_in_vk0obj_output(self):
        long_name = "usemtl material_" + LONG_NAME.encode("cp1252").decode("latin-1")
        cases = [  # model, edit, the OBJ's first vertex line, its material and face lines (None: unchanged)
            ("crate", move_delete_and_new_material, 8, [
                "usemtl material_new.png", "f 4/4 2/2 1/1",
                "usemtl material_wood.png", "f 5/5 3/3 2/2",
                "usemtl material_metal.png", "f 6/6 4/4 3/3",
                long_name, "f 8/8 6/6 5/5", "f 9/9 7/7 6/6"]),
            # Same counts, another material: the imported groups no longer hold.
            ("crate", second_triangle_to_metal, 3, [
                "usemtl material_wood.png", "f 4/4 2/2 1/1",
                "usemtl material_metal.png", "f 5/5 3/3 2/2", "f 6/6 4/4 3/3", "f 7/7 5/5 4/4",
                long_name, "f 8/8 6/6 5/5", "f 9/9 7/7 6/6"]),
            # A move in a model whose GLB carries the position codes: they no longer hold.
            ("barrel", move_first_vertex, 8, None),
        ]
        for number, (name, edit, first_vertex_line, faces) in enumerate(cases):
            with self.subTest(edit.__name__):
                new_scene()
                source = os.path.join(MODELS, name + ".vk0")
                before = vk0obj_text(source, os.path.join(WORK, f"edited{number}_before"))
                edit(import_models(name + ".vk0", folders=EXTRA_FOLDER)[name].data)
                target = os.path.join(WORK, f"edited{number}", name + ".vk0")
                os.makedirs(os.path.dirname(target), exist_ok=True)
                self.assertEqual(export(target, copy_textures=False), [])
                after = vk0obj_text(target, os.path.join(WORK, f"edited{number}_after"))
                vertex_lines = before.splitlines()[3:3 + count_lines(before, "v")]
                self.assertEqual(after.splitlines()[3:3 + len(vertex_lines)],
                                 [before.splitlines()[first_vertex_line], *vertex_lines[1:]])
                self.assertEqual(obj_faces(after), faces or obj_faces(before))

    def test_what_a_model_file_cannot_hold_is_reported_and_nothing_written(self):
        cases = [  # the mesh made, the report
            (lambda: bpy.ops.mesh.primitive_grid_add(x_subdivisions=260, y_subdivisions=260),
             "Grid: 68121 vertices once split at its UV seams, more than the 65536 a model file can hold"),
            # Each below the limit, but not together.
            (two_grids, "vk0pack: export.glb: Cannot write model file: the model has 69192 vertices, more than "
             "the 65536 a model file can hold."),
            (cube_with_material("\u65e5\u672c.png"), 'vk0pack: export.glb: Cannot import "export.glb": material '
             '"\u65e5\u672c.png" has a character that Windows-1252 has no byte for.'),
            (cube_with_aux0(3, 300), "Cube: Aux0 of vertex 3 is 300, outside 0 to 255"),
            (cube_with_corner_aux1(5, -1), "Cube: Aux1 of face corner 5 is -1, outside 0 to 255"),
            (cube_edited(lambda mesh: setattr(mesh.vertices[2], "co", (float("nan"), 0, 0))),
             "Cube: vertex 2 has a position that is not a finite number"),
            (cube_edited(lambda mesh: setattr(mesh.uv_layers.active.data[7], "uv", (200, 0.5))),
             "Cube: face corner 7 has a UV outside -128 to 128"),
        ]
        target = os.path.join(WORK, "export.vk0")
        for make, message in cases:
            with self.subTest(message):
                new_scene()
                make()
                self.assertEqual(export(target), [("ERROR", message)])
                self.assertFalse(os.path.exists(target))


def no_image(name):
    return f'Material "{name}" has no image: only its name is exported'


def two_grids():
    for _ in range(2):
        bpy.ops.mesh.primitive_grid_add(x_subdivisions=185, y_subdivisions=185)
    for obj in bpy.context.scene.objects:
        obj.select_set(True)


def cube_with_material(name):
    def make():
        bpy.ops.mesh.primitive_cube_add()
        bpy.context.active_object.data.materials.append(bpy.data.materials.new(name))
    return make


def cube_with_aux0(vertex, value):
    def make():
        bpy.ops.mesh.primitive_cube_add()
        mesh = bpy.context.active_object.data
        mesh.attributes.new("Aux0", "INT", "POINT").data[vertex].value = value
    return make


def cube_edited(edit):
    def make():
        bpy.ops.mesh.primitive_cube_add()
        edit(bpy.context.active_object.data)
    return make


def cube_with_corner_aux1(corner, value):
    def make():
        bpy.ops.mesh.primitive_cube_add()
        mesh = bpy.context.active_object.data
        mesh.attributes.new("Aux1", "INT", "CORNER").data[corner].value = value
    return make


def count_lines(obj_text, tag):
    return sum(line.startswith(tag + " ") for line in obj_text.decode("latin-1").splitlines())


def move_first_vertex(mesh):
    mesh.vertices[0].co = mesh.vertices[5].co  # onto another vertex: a position the codes hold


def move_delete_and_new_material(mesh):
    move_first_vertex(mesh)
    mesh.materials.append(textured_material("paint", os.path.join(WORK, "new.png")))  # named new.png
    mesh.polygons[0].material_index = 3
    bmesh_delete_face(mesh, 3)


def second_triangle_to_metal(mesh):
    mesh.polygons[1].material_index = 1


def textured_material(name, image_path):
    """A new material whose base colour is an image texture of image_path."""
    material = bpy.data.materials.new(name)
    if bpy.app.version < (5, 0, 0):  # always on from 5.0
        material.use_nodes = True
    texture = material.node_tree.nodes.new("ShaderNodeTexImage")
    texture.image = bpy.data.images.new("new", 2, 2)
    texture.image.filepath = image_path
    return material


def bmesh_delete_face(mesh, index):
    editable = bmesh.new()
    editable.from_mesh(mesh)
    editable.faces.ensure_lookup_table()
    bmesh.ops.delete(editable, geom=[editable.faces[index]], context="FACES_ONLY")
    editable.to_mesh(mesh)
    editable.free()


UV_STEP = 256 / 65535  # a model file's texture coordinates: -128 to +128 in 65535 steps


def obj_model(text):
    """An OBJ's positions in Blender's axes, its UVs and its triangles."""
    v, vt = obj_rows(text, "v"), obj_rows(text, "vt")
    triangles = np.array([[int(corner.split("/")[0]) - 1 for corner in line.split()[1:]]
                          for line in text.decode("latin-1").splitlines() if line.startswith("f ")], np.int64)
    return np.stack([v[:, 0], -v[:, 2], v[:, 1]], axis=1), vt, triangles.reshape(-1, 3)


def blender_polygons(objects):
    """Each polygon of the objects as the export takes them (modifiers and
    transforms applied): its corners' positions and UVs, padded to the
    largest polygon with NaN."""
    depsgraph = bpy.context.evaluated_depsgraph_get()
    polygons = []
    for obj in objects:
        evaluated = obj.evaluated_get(depsgraph)
        mesh = evaluated.to_mesh()
        matrix = np.array(obj.matrix_world, np.float64)
        co = np.array([vertex.co[:] for vertex in mesh.vertices], np.float64) @ matrix[:3, :3].T + matrix[:3, 3]
        uv = np.array([corner.uv[:] for corner in mesh.uv_layers.active.data], np.float64)
        vertex_of = np.array([loop.vertex_index for loop in mesh.loops], np.int64)
        polygons += [(co[vertex_of[list(p.loop_indices)]], uv[list(p.loop_indices)]) for p in mesh.polygons]
        evaluated.to_mesh_clear()
    width = max(len(positions) for positions, _ in polygons)

    def pad(rows):
        return np.vstack([rows, np.full((width - len(rows), rows.shape[1]), np.nan)])

    return np.array([pad(p) for p, _ in polygons]), np.array([pad(u) for _, u in polygons])


def seam_figures(objects, obj_text):
    """Matches each of the OBJ's triangles to the Blender polygon holding its
    three positions (each within one step of the model's), and returns the
    corners' count and their largest UV difference, in steps."""
    positions, uvs = blender_polygons(objects)
    obj_positions, obj_uvs, triangles = obj_model(obj_text)
    extent = np.nanmax(np.abs(positions.reshape(-1, 3)), axis=0)
    position_step = 2 * extent / 65535 + 1e-7
    corners = obj_positions[triangles]  # triangles x 3 x 3
    near = (np.abs(corners[:, :, None, None, :] - positions[None, None]) <= position_step).all(axis=4)
    holding = near.any(axis=3).all(axis=1)  # triangles x polygons
    assert (holding.sum(axis=1) == 1).all(), "a triangle matches no polygon, or several"
    polygon = holding.argmax(axis=1)
    corner_in_polygon = near[np.arange(len(triangles)), :, polygon].argmax(axis=2)
    blender_uv = uvs[polygon[:, None], corner_in_polygon]
    return triangles.size, float(np.abs(obj_uvs[triangles] - blender_uv).max() / UV_STEP)


def subdivided_smart_uv_cube():
    bpy.ops.mesh.primitive_cube_add()
    bpy.ops.object.mode_set(mode="EDIT")
    bpy.ops.mesh.select_all(action="SELECT")
    bpy.ops.mesh.subdivide(number_cuts=3)
    bpy.ops.uv.smart_project()
    bpy.ops.object.mode_set(mode="OBJECT")


def two_objects():
    bpy.ops.mesh.primitive_cube_add()
    subdivided_smart_uv_cube()
    bpy.context.active_object.location = (3, 0, 1)
    bpy.context.active_object.rotation_euler = (0.3, 0, 0.5)
    bpy.context.active_object.scale = (1, 2, 0.5)
    for obj in bpy.context.scene.objects:
        obj.select_set(True)


def distinct_corners(objects):
    """How many corners of the objects differ in their vertex or UV."""
    corners = set()
    for number, obj in enumerate(objects):
        mesh = obj.data
        corners |= {(number, loop.vertex_index, tuple(uv.uv))
                    for loop, uv in zip(mesh.loops, mesh.uv_layers.active.data)}
    return len(corners)


class SeamTest(unittest.TestCase):
    def test_every_corner_keeps_its_own_uv(self):
        cases = [  # mesh, Blender's vertices
            ("the default cube", bpy.ops.mesh.primitive_cube_add, 8),
            ("a subdivided cube's Smart UV Project", subdivided_smart_uv_cube, 98),
            ("two objects", two_objects, 106),
        ]
        for name, make, blender_vertices in cases:
            with self.subTest(name):
                new_scene()
                make()
                objects = [obj for obj in bpy.context.scene.objects if obj.select_get()]
                target = os.path.join(WORK, "seams", name.replace(" ", "_") + ".vk0")
                os.makedirs(os.path.dirname(target), exist_ok=True)
                self.assertEqual(export(target), [])
                text = vk0obj_text(target, os.path.dirname(target))
                corners, largest = seam_figures(objects, text)
                print(f"seams: {name}: {blender_vertices} Blender vertices, {count_lines(text, 'v')} model "
                      f"vertices, {corners} corners, the largest UV difference {largest:.3f} steps")
                # Corners whose UVs differ by less than a step may share a vertex.
                self.assertEqual(sum(len(obj.data.vertices) for obj in objects), blender_vertices)
                self.assertLessEqual(blender_vertices, count_lines(text, "v"))
                self.assertLessEqual(count_lines(text, "v"), distinct_corners(objects))
                self.assertLessEqual(largest, 1.0)
                if name == "the default cube":
                    self.assertEqual(count_lines(text, "v"), 14)  # of its 24 corners


def model_materials(path, folder):
    """The material records of a model file, as vk0obj's MTL names them."""
    vk0obj_text(path, folder)
    mtl = os.path.join(folder, os.path.splitext(os.path.basename(path))[0] + ".mtl")
    with open(mtl, "rb") as text:
        return [line.split(b" ", 1)[1].decode("cp1252").removeprefix("material_")
                for line in text.read().splitlines() if line.startswith(b"newmtl ")]


def material_with_image(name, image):
    material = textured_material(name, "")
    material.node_tree.nodes["Image Texture"].image = image
    return material


def cube_with(material):
    bpy.ops.mesh.primitive_cube_add()
    bpy.context.active_object.data.materials.append(material)


def painted_image(name, size, colour):
    image = bpy.data.images.new(name, *size)
    image.pixels = list(colour) * (size[0] * size[1])
    return image


def packed_image(size):
    path = os.path.join(WORK, "to_pack.png")
    write_png(path, size)
    image = bpy.data.images.load(path)
    image.pack()
    os.remove(path)  # only the packed bytes are left
    return image


def stat_of(path):
    status = os.stat(path)
    return status.st_ino, status.st_mtime_ns


def image_sizes(obj):
    """Each material's name and its image's size as the import found it."""
    return [(material["vk0_name"], tuple(material.node_tree.nodes["Image Texture"].image.size)
             if "Image Texture" in material.node_tree.nodes else None) for material in obj.data.materials]


class AuxTest(unittest.TestCase):
    def test_aux_bytes_of_each_face_corner_split_the_vertices_they_differ_on(self):
        new_scene()
        bpy.ops.mesh.primitive_cube_add()
        mesh = bpy.context.active_object.data
        aux = mesh.attributes.new("Aux0", "INT", "CORNER")
        for polygon in mesh.polygons:
            for corner in polygon.loop_indices:
                aux.data[corner].value = 10 * polygon.index
        target = os.path.join(WORK, "aux", "cube.vk0")
        os.makedirs(os.path.dirname(target))
        self.assertEqual(export(target), [])
        new_scene()
        assert bpy.ops.import_scene.vk0(filepath=target) == {"FINISHED"}
        cube = bpy.context.scene.objects["cube"].data
        values = [item.value for item in cube.attributes["Aux0"].data]
        faces = [{values[vertex] for vertex in triangle.vertices} for triangle in cube.polygons]
        self.assertEqual(len(cube.vertices), 24)  # each of the 8 corners in 3 faces
        self.assertEqual(sorted(value for face in faces for value in face), sorted([0, 10, 20, 30, 40, 50] * 2))


class TextureTest(unittest.TestCase):
    def setUp(self):
        new_scene()

    def export_into(self, folder_name):
        """Exports the scene's selection into a new folder; returns the
        report and the folder."""
        folder = os.path.join(WORK, "textures", folder_name)
        os.makedirs(folder, exist_ok=True)
        return export(os.path.join(folder, "model.vk0")), folder

    def import_back(self, folder):
        new_scene()
        assert bpy.ops.import_scene.vk0(filepath=os.path.join(folder, "model.vk0")) == {"FINISHED"}
        return bpy.context.scene.objects["model"]

    def test_images_are_saved_or_copied_under_the_recorded_names(self):
        cases = [  # the material, the records and image sizes the re-import finds
            (lambda: material_with_image("paint", painted_image("paint", (3, 5), (1, 0, 0, 1))),
             [("paint.png", (3, 5))]),
            (lambda: material_with_image("packed", packed_image((6, 2))), [("to_pack.png", (6, 2))]),
            (lambda: material_with_image("Material", painted_image("skin.tga", (2, 2), (0, 1, 0, 1))),
             [("skin.tga", (2, 2))]),
        ]
        for number, (make, expected) in enumerate(cases):
            with self.subTest(expected[0][0]):
                new_scene()
                material = make()
                cube_with(material)
                image = material.node_tree.nodes["Image Texture"].image
                state = (image.source, image.filepath, image.packed_file is None, image.is_dirty)
                report, folder = self.export_into(f"saved{number}")
                image_pixels = list(image.pixels[:4])
                self.assertEqual(report, [])
                # The user's image is as it was: saving it would have made it the file's.
                self.assertEqual((image.source, image.filepath, image.packed_file is None, image.is_dirty), state)
                imported = self.import_back(folder)
                self.assertEqual(image_sizes(imported), expected)
                found = imported.data.materials[0].node_tree.nodes["Image Texture"].image
                self.assertEqual(list(found.pixels[:4]), image_pixels)
                self.assertEqual(sorted(os.listdir(folder)), sorted(["model.vk0", *(n for n, _ in expected)]))

    def test_a_file_already_there_is_left_alone_when_identical_and_replaced_whole_only_when_asked(self):
        folder = os.path.join(WORK, "textures", "existing")
        os.makedirs(folder)
        shutil.copyfile(os.path.join(MODELS, "wood.png"), os.path.join(folder, "wood.png"))
        write_png(os.path.join(folder, "metal.png"), (1, 1))  # another image under metal's name
        before = {name: stat_of(os.path.join(folder, name)) for name in ("wood.png", "metal.png")}
        target = os.path.join(folder, "crate.vk0")
        crate = import_models("crate.vk0")["crate"]

        self.assertEqual(export(target, crate), [("ERROR", f"{folder}/metal.png already exists and differs from "
                                                 'the texture; tick "Replace existing textures" to replace it')])
        self.assertEqual(sorted(os.listdir(folder)), ["metal.png", "wood.png"])  # no model, no temporary
        self.assertEqual({name: stat_of(os.path.join(folder, name)) for name in before}, before)

        self.assertEqual(export(target, crate, replace_textures=True), [])
        self.assertEqual(sorted(os.listdir(folder)), sorted(["crate.vk0", "metal.png", "wood.png", LONG_NAME]))
        self.assertEqual(stat_of(os.path.join(folder, "wood.png")), before["wood.png"])
        self.assertNotEqual(os.stat(os.path.join(folder, "metal.png")).st_ino, before["metal.png"][0])
        self.assertTrue(filecmp.cmp(os.path.join(folder, "metal.png"), os.path.join(MODELS, "metal.png"), False))

    def test_names_that_reach_outside_the_folder_or_a_device_are_not_written(self):
        folder = os.path.join(WORK, "models")
        cases = [  # name, on Windows, where it is written (None: nowhere), the reason
            ("wood.png", False, os.path.join(folder, "wood.png"), None),
            ("textures\\wood.png", True, os.path.join(folder, "textures", "wood.png"), None),
            ("../wood.png", False, None, "its name leads out of the model's folder"),
            ("a/../../wood.png", False, None, "its name leads out of the model's folder"),
            ("/etc/wood.png", False, None, "its name leads out of the model's folder"),
            ("\\wood.png", True, None, "its name leads out of the model's folder"),
            ("COM1.png", True, None, "Windows takes its name for a device or a stream"),
            ("sub/aux.tga", True, None, "Windows takes its name for a device or a stream"),
            ("nul", True, None, "Windows takes its name for a device or a stream"),
            ("wood.png:hidden", True, None, "Windows takes its name for a device or a stream"),
            ("COM1.png", False, os.path.join(folder, "COM1.png"), None),  # an ordinary name on Linux
            ("console.png", True, os.path.join(folder, "console.png"), None),
        ]
        for name, windows, path, reason in cases:
            with self.subTest(name, windows=windows):
                self.assertEqual(vk0_io.textures.destination(folder, name, windows), (path, reason))


class RenameTest(unittest.TestCase):
    def test_the_users_names_and_images_win(self):
        steel = os.path.join(WORK, "steel.png")
        write_png(steel, (3, 3))
        cases = [  # edit of the imported crate, the records exported, the images the re-import finds
            ("nothing", lambda crate: None, ["wood.png", "metal.png", LONG_NAME], [(4, 2), (8, 4), (2, 6)]),
            ("a renamed material", lambda crate: setattr(crate.data.materials[0], "name", "oak.png"),
             ["oak.png", "metal.png", LONG_NAME], [(4, 2), (8, 4), (2, 6)]),
            ("a swapped image", lambda crate: swap_image(crate.data.materials[1], steel),
             ["wood.png", "steel.png", LONG_NAME], [(4, 2), (3, 3), (2, 6)]),
            ("two imports", lambda crate: import_models("crate.vk0"),
             ["wood.png", "metal.png", LONG_NAME], [(4, 2), (8, 4), (2, 6)]),
        ]
        for number, (name, edit, records, sizes) in enumerate(cases):
            with self.subTest(name):
                new_scene()
                crate = import_models("crate.vk0")["crate"]
                edit(crate)
                for obj in bpy.context.scene.objects:
                    obj.select_set(True)
                folder = os.path.join(WORK, "renamed", str(number))
                os.makedirs(folder)
                target = os.path.join(folder, "crate.vk0")
                self.assertEqual(export(target), [])
                self.assertEqual(model_materials(target, os.path.join(folder, "obj")), records)
                new_scene()
                assert bpy.ops.import_scene.vk0(filepath=target) == {"FINISHED"}
                found = [size for _, size in image_sizes(bpy.context.scene.objects["crate"])]
                self.assertEqual(found, sizes)


def swap_image(material, path):
    material.node_tree.nodes["Image Texture"].image = bpy.data.images.load(path)


def subdivided_cube():
    bpy.ops.mesh.primitive_cube_add()
    bpy.context.active_object.modifiers.new("more", "SUBSURF").levels = 1


def cube_with_flat_uv_map():
    bpy.ops.mesh.primitive_cube_add()
    layer = bpy.context.active_object.data.uv_layers.new(name="flat", do_init=False)
    for corner in layer.data:
        corner.uv = (0.25, 0.75)


def crate_selected_barrel_hidden(hide):
    def make():
        objects = import_models("crate.vk0", "barrel.vk0", folders=EXTRA_FOLDER)
        objects["barrel"].hide_set(hide)
        for obj in objects.values():
            obj.select_set(obj.name == "crate")
    return make


class OptionTest(unittest.TestCase):
    def test_the_dialogs_options(self):
        cases = [  # scene, options, the OBJ's triangle count and distinct UVs (None: not checked), report
            (crate_selected_barrel_hidden(False), {"use_selection": True}, 6, None, []),
            (crate_selected_barrel_hidden(False), {"use_selection": False}, 11, None, []),
            (crate_selected_barrel_hidden(True), {"use_selection": False}, 6, None, []),
            (subdivided_cube, {}, 48, None, []),
            (subdivided_cube, {"use_mesh_modifiers": False}, 12, None, []),
            (cube_with_flat_uv_map, {"uv_map": "flat"}, 12, 1, []),
            (cube_with_flat_uv_map, {}, 12, 14, []),
            (cube_with_flat_uv_map, {"uv_map": "none"}, 12, 14,
             [("WARNING", 'Cube: no UV map "none"; its active UV map was used')]),
        ]
        for number, (make, options, triangles, uvs, report) in enumerate(cases):
            with self.subTest(f"{make.__name__} {options}"):
                new_scene()
                make()
                target = os.path.join(WORK, "options", f"{number}.vk0")
                os.makedirs(os.path.dirname(target), exist_ok=True)
                self.assertEqual(export(target, copy_textures=False, **options), report)
                text = vk0obj_text(target, os.path.join(WORK, "options", f"{number}_obj"))
                self.assertEqual(count_lines(text, "f"), triangles)
                if uvs is not None:
                    self.assertEqual(len({tuple(row) for row in obj_rows(text, "vt")}), uvs)

    def test_the_menus_operator_takes_the_dialogs_options(self):
        new_scene()
        subdivided_cube()
        target = os.path.join(WORK, "options", "operator.vk0")
        self.assertEqual(bpy.ops.export_scene.vk0(filepath=target, use_mesh_modifiers=False), {"FINISHED"})
        self.assertEqual(count_lines(vk0obj_text(target, os.path.join(WORK, "options", "operator_obj")), "f"), 12)
        bpy.context.active_object.select_set(False)
        bpy.context.view_layer.objects.active = None
        with self.assertRaisesRegex(RuntimeError, "No mesh object is selected or active"):
            bpy.ops.export_scene.vk0(filepath=target)
        self.assertEqual(bpy.ops.export_scene.vk0(filepath=target, use_selection=False), {"FINISHED"})


class NamesTest(unittest.TestCase):
    def test_folders_and_targets_outside_the_code_page(self):
        """A temporary folder and a model folder named outside Windows-1252,
        and a target whose name it cannot spell: the GLB handed to vk0pack
        has an ASCII name."""
        models = os.path.join(WORK, "\u6a21\u578b")
        os.makedirs(models)
        for name in ("crate.vk0", *TEXTURES):
            shutil.copyfile(os.path.join(MODELS, name), os.path.join(models, name))
        temporary = os.path.join(WORK, "\u039c\u03bf\u03bd\u03c4\u03ad\u03bb\u03bf temp")
        os.makedirs(temporary)
        saved, tempfile.tempdir = tempfile.tempdir, temporary
        try:
            new_scene()
            assert bpy.ops.import_scene.vk0(filepath=os.path.join(models, "crate.vk0")) == {"FINISHED"}
            target = os.path.join(models, "\u0141\u00f3d\u017a.vk0")
            self.assertEqual(export(target, bpy.context.scene.objects["crate"]), [])
            self.assertTrue(filecmp.cmp(target, os.path.join(MODELS, "crate.vk0"), shallow=False))
            new_scene()
            cube_with_material("\u65e5\u672c.png")()
            self.assertEqual(export(target + "2"), [("ERROR", 'vk0pack: model.glb: Cannot import "model.glb": '
                                                     'material "\u65e5\u672c.png" has a character that Windows-1252 '
                                                     "has no byte for.")])
            self.assertEqual(os.listdir(temporary), [])
        finally:
            tempfile.tempdir = saved

    def test_the_programs_output_is_read_in_the_encoding_they_write(self):
        cases = [  # bytes, the code page, the text
            (b"vk0obj: C:\\Users\\Zo\xe9\\m.vk0: Read beyond end of file.\n", "cp1252",
             "vk0obj: C:\\Users\\Zo\u00e9\\m.vk0: Read beyond end of file.\n"),
            (b"vk0obj: C:\\\xe1.vk0: File not found\n", "cp1253", "vk0obj: C:\\\u03b1.vk0: File not found\n"),
            ("vk0obj: C:\\\u03b1\\\u6a21\u578b.vk0: File not found\n".encode("utf-8"), "cp1252",
             "vk0obj: C:\\\u03b1\\\u6a21\u578b.vk0: File not found\n"),
            (b'material "caf\xe9.png"\r\n' + "\u0141\u00f3d\u017a\n".encode("utf-8"), "cp1252",
             'material "caf\u00e9.png"\r\n\u0141\u00f3d\u017a\n'),
            (b"\x81 undefined\n", "cp1252", "\ufffd undefined\n"),
        ]
        for data, code_page, text in cases:
            with self.subTest(text):
                self.assertEqual(vk0_io.programs.decode_output(data, code_page), text)


class BlenderTest(unittest.TestCase):
    def test_the_menus_offer_import_and_export(self):
        for menu, entry in ((bpy.types.TOPBAR_MT_file_import, vk0_io.menu_import),
                            (bpy.types.TOPBAR_MT_file_export, vk0_io.menu_export)):
            self.assertIn(entry, menu._dyn_ui_initialize())

    def test_a_dropped_file_is_imported_onto_the_viewport_and_outliner_only(self):
        if not hasattr(bpy.types, "FileHandler"):
            self.skipTest(f"Blender {bpy.app.version_string} has no file handlers")
        handler = bpy.types.IO_FH_vk0
        self.assertEqual((handler.bl_import_operator, handler.bl_file_extensions), ("import_scene.vk0", ".vk0"))

        def area(kind, mode=None):
            return types.SimpleNamespace(area=types.SimpleNamespace(type=kind, spaces=types.SimpleNamespace(
                active=types.SimpleNamespace(display_mode=mode))))

        cases = [(area("VIEW_3D"), True), (area("OUTLINER", "VIEW_LAYER"), True),
                 (area("OUTLINER", "SCENES"), False), (area("IMAGE_EDITOR"), False),
                 (types.SimpleNamespace(area=None), False)]
        for context, accepted in cases:
            self.assertEqual(handler.poll_drop(context), accepted)


def install_addon():
    """Installs and enables the built zip as INSTALL says; returns its module."""
    if INSTALL == "zip":
        bpy.ops.preferences.addon_install(filepath=ADDON_ZIP)  # into BLENDER_USER_SCRIPTS/addons
        addon_utils.enable(ADDON, default_set=True)
    else:
        assert bpy.ops.extensions.package_install_files(
            filepath=ADDON_ZIP, repo="user_default", enable_on_install=True) == {"FINISHED"}
    assert ADDON in bpy.context.preferences.addons, "the add-on did not enable"
    return importlib.import_module(ADDON)


def main():
    warnings.filterwarnings("error", category=DeprecationWarning, module=re.escape(ADDON))
    global vk0_io
    vk0_io = install_addon()
    for name, size in TEXTURES.items():
        write_png(os.path.join(MODELS, name), size)
    os.makedirs(EXTRA_FOLDER, exist_ok=True)
    write_png(os.path.join(EXTRA_FOLDER, "Bark.PNG"), (2, 2))  # found for "bark.png", case aside
    installed_as = "a zip" if INSTALL == "zip" else "an extension"
    print(f"Blender {bpy.app.version_string}, the add-on installed as {installed_as}")
    result = unittest.TextTestRunner(stream=sys.stdout, verbosity=2).run(
        unittest.defaultTestLoader.loadTestsFromModule(sys.modules[__name__]))
    if not result.wasSuccessful():
        raise SystemExit(1)


main()

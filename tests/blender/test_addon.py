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
        cut = mesh.materials[2].name  # Blender's own name: as many whole characters as fit in 63 bytes
        self.assertEqual(cut, LONG_NAME[:31])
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
    print(f"Blender {bpy.app.version_string}, the add-on installed as {'a zip' if INSTALL == 'zip' else 'an extension'}")
    result = unittest.TextTestRunner(stream=sys.stdout, verbosity=2).run(
        unittest.defaultTestLoader.loadTestsFromModule(sys.modules[__name__]))
    if not result.wasSuccessful():
        raise SystemExit(1)


main()

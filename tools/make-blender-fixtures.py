# Makes the importers' foreign fixtures in tests/import/fixtures/ with
# Blender, so that the tests read files another program wrote:
#   quads.obj + quads.mtl  a plane cut into 3 x 4 quads with UVs, two
#                          materials with image textures, exported as quads
#   two_objects.glb        two cubes with their own node transforms, the
#                          second a child of the first
#   embedded_images.glb    two quads whose materials' images the GLB holds,
#                          as Blender's exporter does by default: "wood" a
#                          PNG image named "wood", "bark" a JPEG one named
#                          "bark.jpg"; the images' own files beside it
#                          (wood.png and bark.jpg) hold the same bytes
# Run from the repository's top folder (Blender is not a build dependency):
#   blender -b --factory-startup --python tools/make-blender-fixtures.py [-- NAME...]
# (NAME: quads, two_objects, embedded_images; every fixture without one).
# Made with Blender 3.4.1 (Debian 12's package; its glTF exporter also needs
# python3-numpy).
import os
import shutil
import sys
import tempfile

import bpy

OUT = os.path.join(os.getcwd(), "tests", "import", "fixtures")


def clear_scene():
    bpy.ops.wm.read_factory_settings(use_empty=True)


def textured_material(name, image_name, folder):
    image = bpy.data.images.new(image_name, 2, 2)
    image.filepath_raw = os.path.join(folder, image_name)
    image.file_format = "PNG"
    image.save()
    material = bpy.data.materials.new(name)
    material.use_nodes = True
    nodes = material.node_tree.nodes
    texture = nodes.new("ShaderNodeTexImage")
    texture.image = image
    material.node_tree.links.new(texture.outputs["Color"], nodes["Principled BSDF"].inputs["Base Color"])
    return material


def make_quads(folder):
    clear_scene()
    # A 6 x 4 plane cut into 3 x 4 quads: its vertices lie on whole numbers.
    bpy.ops.mesh.primitive_grid_add(x_subdivisions=3, y_subdivisions=4, size=1, location=(0, 0, 0))
    plane = bpy.context.active_object
    plane.name = "Quads"
    plane.scale = (6, 4, 1)
    bpy.ops.object.transform_apply(scale=True)
    plane.data.materials.append(textured_material("wood", "wood.png", folder))
    plane.data.materials.append(textured_material("metal", "metal.png", folder))
    for face in plane.data.polygons:
        face.material_index = 0 if face.center.x < 0 else 1
    bpy.ops.wm.obj_export(filepath=os.path.join(OUT, "quads.obj"), export_triangulated_mesh=False,
                          export_materials=True, export_normals=False, path_mode="STRIP",
                          export_selected_objects=False)


def make_two_objects():
    clear_scene()
    bpy.ops.mesh.primitive_cube_add(size=2, location=(3, 0, 0))
    parent = bpy.context.active_object
    parent.name = "Parent"
    parent.scale = (2, 2, 2)
    parent.data.materials.append(bpy.data.materials.new("red"))
    bpy.ops.mesh.primitive_cube_add(size=2, location=(0, 0, 0))
    child = bpy.context.active_object
    child.name = "Child"
    child.data.materials.append(bpy.data.materials.new("blue"))
    child.parent = parent
    # In the parent's space: one unit up along Blender's Z (glTF's Y).
    child.location = (0, 0, 1)
    bpy.ops.export_scene.gltf(filepath=os.path.join(OUT, "two_objects.glb"), export_format="GLB",
                              export_yup=True, export_apply=False, export_normals=False,
                              export_texcoords=True, export_materials="EXPORT")


def image_material(name, image_name, file_format, colour, folder):
    image = bpy.data.images.new(image_name, 4, 4)
    image.pixels = list(colour) * 16
    image.filepath_raw = os.path.join(folder, image_name)
    image.file_format = file_format
    image.save()
    image.reload()
    material = bpy.data.materials.new(name)
    material.use_nodes = True
    nodes = material.node_tree.nodes
    texture = nodes.new("ShaderNodeTexImage")
    texture.image = image
    material.node_tree.links.new(texture.outputs["Color"], nodes["Principled BSDF"].inputs["Base Color"])
    return material


def make_embedded_images(folder):
    clear_scene()
    materials = [image_material("wood", "wood", "PNG", (0.6, 0.4, 0.2, 1), folder),
                 image_material("bark", "bark.jpg", "JPEG", (0.3, 0.2, 0.1, 1), folder)]
    for k, material in enumerate(materials):
        bpy.ops.mesh.primitive_plane_add(size=2, location=(3 * k, 0, 0))
        plane = bpy.context.active_object
        plane.name = material.name
        plane.data.materials.append(material)
    bpy.ops.export_scene.gltf(filepath=os.path.join(OUT, "embedded_images.glb"), export_format="GLB",
                              export_normals=False, export_texcoords=True, export_materials="EXPORT",
                              export_image_format="AUTO")
    # The images as their files, to compare with what the GLB holds.
    shutil.copyfile(os.path.join(folder, "wood"), os.path.join(OUT, "embedded_images", "wood.png"))
    shutil.copyfile(os.path.join(folder, "bark.jpg"), os.path.join(OUT, "embedded_images", "bark.jpg"))


chosen = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else ["quads", "two_objects", "embedded_images"]
if "quads" in chosen:
    with tempfile.TemporaryDirectory() as images:
        make_quads(images)
if "two_objects" in chosen:
    make_two_objects()
if "embedded_images" in chosen:
    os.makedirs(os.path.join(OUT, "embedded_images"), exist_ok=True)
    with tempfile.TemporaryDirectory() as images:
        make_embedded_images(images)

# Run by tools/blender-screenshots inside Blender:
#   ... [WORK/crate.blend] --python blender_screenshots.py -- ZIP VK0OBJ VK0PACK WORK OUT render|menu|export
import os
import subprocess
import sys

import addon_utils
import bpy
import numpy as np

ZIP, VK0OBJ, VK0PACK, WORK, OUT, SHOT = sys.argv[sys.argv.index("--") + 1 :]


def enable_addon():
    if not os.path.isdir(os.path.join(bpy.utils.user_resource("SCRIPTS"), "addons", "vk0_io")):
        bpy.ops.preferences.addon_install(filepath=ZIP)
    addon_utils.enable("vk0_io", default_set=True)
    preferences = bpy.context.preferences.addons["vk0_io"].preferences
    preferences.vk0obj_path, preferences.vk0pack_path = VK0OBJ, VK0PACK


def save_png(path, pixels):
    height, width, _ = pixels.shape
    image = bpy.data.images.new("texture", width, height)
    image.pixels.foreach_set(pixels.astype(np.float32).reshape(-1))
    image.filepath_raw = path
    image.file_format = "PNG"
    image.save()


def plank_texture(width, height, planks, tint, border):
    """Wooden planks with a grain and a dark frame."""
    y, x = np.mgrid[0:height, 0:width] / np.array([height, width])[:, None, None]
    plank = np.floor(y * planks)
    grain = 0.5 + 0.5 * np.sin(60 * x + 9 * np.sin(7 * y + plank) + plank * 3)
    shade = 0.75 + 0.2 * grain - 0.25 * (np.abs((y * planks) % 1 - 0.5) > 0.46)
    frame = (np.minimum(np.minimum(x, 1 - x), np.minimum(y, 1 - y)) < border)
    shade = np.where(frame, 0.35, shade)
    rgb = np.stack([shade * tint[0], shade * tint[1], shade * tint[2], np.ones_like(shade)], axis=2)
    return rgb


def write_crate_obj(folder):
    """A crate as an OBJ: the sides with crate.png, the lid and bottom lid.png."""
    corners = [(-1, 0, -1), (1, 0, -1), (1, 2, -1), (-1, 2, -1), (-1, 0, 1), (1, 0, 1), (1, 2, 1), (-1, 2, 1)]
    sides = [(4, 5, 6, 7), (1, 0, 3, 2), (5, 1, 2, 6), (0, 4, 7, 3)]
    lids = [(7, 6, 2, 3), (0, 1, 5, 4)]
    lines = ["mtllib crate.mtl"]
    uv = [(0, 0), (1, 0), (1, 1), (0, 1)]
    vertex = 0
    for material, faces in (("crate.png", sides), ("lid.png", lids)):
        lines.append(f"usemtl {material}")
        for face in faces:
            for k, corner in enumerate(face):
                lines.append("v %g %g %g" % corners[corner])
                lines.append("vt %g %g" % uv[k])
            a, b, c, d = (vertex + i + 1 for i in range(4))
            lines += [f"f {a}/{a} {b}/{b} {c}/{c}", f"f {a}/{a} {c}/{c} {d}/{d}"]
            vertex += 4
    with open(os.path.join(folder, "crate.obj"), "w") as obj:
        obj.write("\n".join(lines) + "\n")
    with open(os.path.join(folder, "crate.mtl"), "w") as mtl:
        mtl.write("newmtl crate.png\nmap_Kd crate.png\nnewmtl lid.png\nmap_Kd lid.png\n")


def render():
    enable_addon()
    folder = os.path.join(WORK, "models")
    os.makedirs(folder, exist_ok=True)
    save_png(os.path.join(folder, "crate.png"), plank_texture(256, 256, 4, (0.78, 0.52, 0.28), 0.07))
    save_png(os.path.join(folder, "lid.png"), plank_texture(256, 256, 5, (0.62, 0.40, 0.22), 0.1))
    write_crate_obj(folder)
    subprocess.run([VK0PACK, "-q", os.path.join(folder, "crate.obj")], check=True)
    os.remove(os.path.join(folder, "crate.obj"))
    bpy.ops.wm.read_homefile(use_empty=True)
    enable_addon()
    assert bpy.ops.import_scene.vk0(filepath=os.path.join(folder, "crate.vk0")) == {"FINISHED"}
    scene = bpy.context.scene
    camera = bpy.data.objects.new("Camera", bpy.data.cameras.new("Camera"))
    camera.location = (4.6, -5.2, 3.8)
    camera.rotation_euler = (1.13, 0, 0.72)
    scene.collection.objects.link(camera)
    scene.camera = camera
    sun = bpy.data.objects.new("Sun", bpy.data.lights.new("Sun", "SUN"))
    sun.data.energy = 4
    sun.rotation_euler = (0.7, 0.2, 0.9)
    scene.collection.objects.link(sun)
    world = bpy.data.worlds.new("World")
    world.use_nodes = True
    world.node_tree.nodes["Background"].inputs["Strength"].default_value = 0.6
    scene.world = world
    scene.render.engine = "CYCLES"
    scene.cycles.device = "CPU"
    scene.cycles.samples = 64
    scene.cycles.use_denoising = False  # Debian's Blender has no denoiser
    scene.render.resolution_x, scene.render.resolution_y = 640, 480
    scene.render.filepath = os.path.join(OUT, "blender-import-render.png")
    bpy.ops.render.render(write_still=True)
    # The window's shot opens this file: the crate seen through the camera, textured.
    for screen in bpy.data.screens:
        for area in screen.areas:
            for space in area.spaces:
                if space.type == "VIEW_3D":
                    space.shading.color_type = "TEXTURE"
                    space.region_3d.view_perspective = "CAMERA"
    bpy.ops.wm.save_as_mainfile(filepath=os.path.join(WORK, "crate.blend"))


def menu():
    """Opens File > Import's menu where the pointer is, and takes the shot."""
    enable_addon()

    def window_context():
        window = bpy.context.window_manager.windows[0]
        return bpy.context.temp_override(window=window, screen=window.screen)

    def open_menu():
        with window_context():
            bpy.ops.wm.call_menu(name="TOPBAR_MT_file_import")
        bpy.app.timers.register(shoot, first_interval=2.0)

    def shoot():
        with window_context():
            bpy.ops.screen.screenshot(filepath=os.path.join(OUT, "blender-import-menu.png"))
        bpy.ops.wm.quit_blender()

    bpy.app.timers.register(open_menu, first_interval=8.0)


def export_dialog():
    """Opens File > Export > VK0 model's dialog, with its options beside the
    files, and takes the shot of the whole screen."""
    enable_addon()

    def open_dialog():
        window = bpy.context.window_manager.windows[0]
        with bpy.context.temp_override(window=window, screen=window.screen):
            bpy.ops.export_scene.vk0("INVOKE_DEFAULT", filepath=os.path.join(WORK, "models", "crate_painted.vk0"))
        bpy.app.timers.register(shoot, first_interval=3.0)

    def shoot():
        subprocess.run(["import", "-window", "root", os.path.join(OUT, "blender-export-dialog.png")], check=True)
        bpy.ops.wm.quit_blender()

    bpy.app.timers.register(open_dialog, first_interval=8.0)


{"render": render, "menu": menu, "export": export_dialog}[SHOT]()

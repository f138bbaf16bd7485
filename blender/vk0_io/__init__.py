# The .vk0 add-on: File > Import and File > Export entries over vk0obj and
# vk0pack, and the preferences naming where those programs are.
import os

import bpy
from bpy.props import CollectionProperty, StringProperty
from bpy_extras.io_utils import ExportHelper, ImportHelper

from . import export_vk0, import_vk0
from .programs import ProgramError

bl_info = {
    "name": "VK0 model format",
    "description": "Import and export .vk0 model files through vk0obj and vk0pack",
    "version": (1, 0, 0),
    "blender": (3, 4, 0),
    "location": "File > Import > VK0 model (.vk0), File > Export > VK0 model (.vk0)",
    "category": "Import-Export",
}


class VK0_AddonPreferences(bpy.types.AddonPreferences):
    bl_idname = __package__

    vk0obj_path: StringProperty(name="vk0obj", subtype="FILE_PATH",
                                description="The vk0obj program (empty: the add-on's folder, then PATH)")
    vk0pack_path: StringProperty(name="vk0pack", subtype="FILE_PATH",
                                 description="The vk0pack program (empty: the add-on's folder, then PATH)")

    def draw(self, context):
        self.layout.prop(self, "vk0obj_path")
        self.layout.prop(self, "vk0pack_path")


def import_paths(context, paths, texture_folders):
    """Imports each file; returns the new objects and the report's lines as
    (level, text), one error line for each file that failed."""
    reports, objects = [], []
    try:
        program = import_vk0.find_obj_program(context)
    except ProgramError as error:
        return objects, [("ERROR", str(error))]
    folders = [folder for folder in texture_folders.split(os.pathsep) if folder.strip()]
    for path in paths:
        warnings = []
        try:
            objects.append(import_vk0.import_file(context, path, folders, program, warnings))
        except ProgramError as error:
            reports.append(("ERROR", str(error)))
        reports.extend(("WARNING", text) for text in warnings)
    return objects, reports


def export_path(context, target):
    """Exports the selection to target; returns the report's lines."""
    objects = export_vk0.objects_to_export(context)
    if not objects:
        return [("ERROR", "No mesh object is selected or active")]
    try:
        warnings = export_vk0.export_objects(context, objects, target, export_vk0.find_pack_program(context))
    except (ProgramError, ValueError) as error:
        return [("ERROR", str(error))]
    return [("WARNING", line) for line in warnings.splitlines() if line.strip()]


class IMPORT_SCENE_OT_vk0(bpy.types.Operator, ImportHelper):
    """Import .vk0 model files with their textures"""

    bl_idname = "import_scene.vk0"
    bl_label = "Import VK0"
    bl_options = {"REGISTER", "UNDO"}

    filename_ext = ".vk0"
    filter_glob: StringProperty(default="*.vk0", options={"HIDDEN"})
    files: CollectionProperty(type=bpy.types.OperatorFileListElement, options={"HIDDEN", "SKIP_SAVE"})
    directory: StringProperty(subtype="DIR_PATH", options={"HIDDEN", "SKIP_SAVE"})
    texture_folders: StringProperty(
        name="Texture folders",
        description="More folders to look for textures in, after the model's own, separated by "
        + ("';'" if os.pathsep == ";" else "':'"))

    def execute(self, context):
        names = [entry.name for entry in self.files if entry.name]
        paths = [os.path.join(self.directory, name) for name in names] if names else [self.filepath]
        objects, reports = import_paths(context, paths, self.texture_folders)
        for level, text in reports:
            self.report({level}, text)
        if not objects:
            return {"CANCELLED"}
        for obj in context.view_layer.objects:
            obj.select_set(obj in objects)
        context.view_layer.objects.active = objects[-1]
        return {"FINISHED"}


class EXPORT_SCENE_OT_vk0(bpy.types.Operator, ExportHelper):
    """Export the selected meshes (or the active one) as a .vk0 model file"""

    bl_idname = "export_scene.vk0"
    bl_label = "Export VK0"

    filename_ext = ".vk0"
    filter_glob: StringProperty(default="*.vk0", options={"HIDDEN"})

    def execute(self, context):
        reports = export_path(context, self.filepath)
        for level, text in reports:
            self.report({level}, text)
        return {"CANCELLED"} if any(level == "ERROR" for level, _ in reports) else {"FINISHED"}


def menu_import(self, context):
    self.layout.operator(IMPORT_SCENE_OT_vk0.bl_idname, text="VK0 model (.vk0)")


def menu_export(self, context):
    self.layout.operator(EXPORT_SCENE_OT_vk0.bl_idname, text="VK0 model (.vk0)")


_classes = (VK0_AddonPreferences, IMPORT_SCENE_OT_vk0, EXPORT_SCENE_OT_vk0)


def register():
    for cls in _classes:
        bpy.utils.register_class(cls)
    bpy.types.TOPBAR_MT_file_import.append(menu_import)
    bpy.types.TOPBAR_MT_file_export.append(menu_export)


def unregister():
    bpy.types.TOPBAR_MT_file_export.remove(menu_export)
    bpy.types.TOPBAR_MT_file_import.remove(menu_import)
    for cls in reversed(_classes):
        bpy.utils.unregister_class(cls)

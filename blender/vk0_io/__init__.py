# The .vk0 add-on: File > Import and File > Export entries over vk0obj and
# vk0pack, and the preferences naming where those programs are.
import os

import bpy
from bpy.props import BoolProperty, CollectionProperty, StringProperty
from bpy_extras.io_utils import ExportHelper, ImportHelper

from . import export_vk0, import_vk0
from .programs import ProgramError
from .textures import TextureError

bl_info = {
    "name": "VK0 model format",
    "description": "Import and export .vk0 model files through vk0obj and vk0pack",
    "version": (1, 1, 0),
    "blender": (3, 4, 0),
    "location": "File > Import > VK0 model (.vk0), File > Export > VK0 model (.vk0)",
    "category": "Import-Export",
}


# A property annotation holding a string that pyflakes takes for a name
# ("HIDDEN") says "noqa: F821"; ../setup.cfg tells why.
class VK0_AddonPreferences(bpy.types.AddonPreferences):
    bl_idname = __package__

    vk0obj_path: StringProperty(name="vk0obj", subtype="FILE_PATH",  # noqa: F821
                                description="The vk0obj program (empty: the add-on's folder, then PATH)")
    vk0pack_path: StringProperty(name="vk0pack", subtype="FILE_PATH",  # noqa: F821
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


def export_path(context, target, options=None):
    """Exports the meshes the options choose to target; returns the report's lines."""
    options = options or export_vk0.ExportOptions()
    objects = export_vk0.objects_to_export(context, options.use_selection)
    if not objects:
        return [("ERROR", "No mesh object is selected or active" if options.use_selection
                 else "No mesh object is visible")]
    try:
        warnings = export_vk0.export_objects(context, objects, target, export_vk0.find_pack_program(context),
                                             options)
    except (ProgramError, TextureError, ValueError, OSError) as error:
        return [("ERROR", str(error))]
    return [("WARNING", line) for line in warnings]


class IMPORT_SCENE_OT_vk0(bpy.types.Operator, ImportHelper):
    """Import .vk0 model files with their textures"""

    bl_idname = "import_scene.vk0"
    bl_label = "Import VK0"
    bl_options = {"REGISTER", "UNDO"}

    filename_ext = ".vk0"
    filter_glob: StringProperty(default="*.vk0", options={"HIDDEN"})  # noqa: F821
    files: CollectionProperty(type=bpy.types.OperatorFileListElement, options={"HIDDEN", "SKIP_SAVE"})  # noqa: F821
    directory: StringProperty(subtype="DIR_PATH", options={"HIDDEN", "SKIP_SAVE"})  # noqa: F821
    texture_folders: StringProperty(
        name="Texture folders",
        description="More folders to look for textures in, after the model's own, separated by "
        + ("';'" if os.pathsep == ";" else "':'"))

    def invoke(self, context, event):
        if self.properties.is_property_set("filepath") and hasattr(self, "invoke_popup"):
            return self.invoke_popup(context)  # a dropped file: only the options to confirm
        return super().invoke(context, event)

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
    """Export meshes as a .vk0 model file, with their textures beside it"""

    bl_idname = "export_scene.vk0"
    bl_label = "Export VK0"

    filename_ext = ".vk0"
    filter_glob: StringProperty(default="*.vk0", options={"HIDDEN"})  # noqa: F821
    use_selection: BoolProperty(
        name="Selected Only", default=True,
        description="Export the selected meshes (or the active one); off: every visible mesh")
    use_mesh_modifiers: BoolProperty(name="Apply Modifiers", default=True,
                                     description="Export the meshes as their modifiers make them")
    uv_map: StringProperty(name="UV Map",
                           description="The UV map giving the texture coordinates (empty: each mesh's active one)")
    copy_textures: BoolProperty(
        name="Copy textures", default=True,
        description="Put each material's image beside the model, under the file name the model records")
    replace_textures: BoolProperty(
        name="Replace existing textures", default=False,
        description="Replace a different file already there (off: the export stops and names it)")

    def export_options(self):
        return export_vk0.ExportOptions(self.use_selection, self.use_mesh_modifiers, self.uv_map,
                                        self.copy_textures, self.replace_textures)

    def draw(self, context):
        layout = self.layout
        layout.prop(self, "use_selection")
        layout.prop(self, "use_mesh_modifiers")
        obj = context.active_object
        if obj is not None and obj.type == "MESH":  # the active mesh's maps to choose from
            layout.prop_search(self, "uv_map", obj.data, "uv_layers")
        else:
            layout.prop(self, "uv_map")
        layout.prop(self, "copy_textures")
        row = layout.row()
        row.enabled = self.copy_textures
        row.prop(self, "replace_textures")

    def execute(self, context):
        reports = export_path(context, self.filepath, self.export_options())
        for level, text in reports:
            self.report({level}, text)
        return {"CANCELLED"} if any(level == "ERROR" for level, _ in reports) else {"FINISHED"}


def accepts_drop(context):
    """Whether a file dropped here is imported: onto the 3D viewport or the
    outliner's view layer, as Blender's own importers take them."""
    area = context.area
    if area is None:
        return False
    return area.type == "VIEW_3D" or (area.type == "OUTLINER" and area.spaces.active.display_mode == "VIEW_LAYER")


_file_handlers = ()
if hasattr(bpy.types, "FileHandler"):  # Blender 4.1 and later
    class IO_FH_vk0(bpy.types.FileHandler):
        """A .vk0 dropped on Blender's viewport is imported."""

        bl_idname = "IO_FH_vk0"
        bl_label = "VK0 model"
        bl_import_operator = "import_scene.vk0"
        bl_file_extensions = ".vk0"

        @classmethod
        def poll_drop(cls, context):
            return accepts_drop(context)

    _file_handlers = (IO_FH_vk0,)


def menu_import(self, context):
    self.layout.operator(IMPORT_SCENE_OT_vk0.bl_idname, text="VK0 model (.vk0)")


def menu_export(self, context):
    self.layout.operator(EXPORT_SCENE_OT_vk0.bl_idname, text="VK0 model (.vk0)")


_classes = (VK0_AddonPreferences, IMPORT_SCENE_OT_vk0, EXPORT_SCENE_OT_vk0, *_file_handlers)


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

# Bringing each material's image beside the exported model, under the name
# the model records, as the game loads it. Every file is first written as a
# temporary beside its place and only renamed over it once the model itself
# is written; an identical file already there is left alone, and a
# different one is replaced only when the user asked for it.
import filecmp
import itertools
import os
import shutil
import sys

import bpy
import numpy as np

from .materials import IMAGE_EXTENSIONS, image_path


class TextureError(Exception):
    """A texture that cannot be placed: the text for Blender's report."""


_temporary_numbers = itertools.count()


def _temporary_beside(path):
    """An ASCII name in path's folder for a file that is not yet placed."""
    folder = os.path.dirname(path)
    while True:
        candidate = os.path.join(folder, f".vk0_io-{os.getpid()}-{next(_temporary_numbers)}.tmp")
        if not os.path.lexists(candidate):
            return candidate


# Names Windows opens as devices, with any extension and in any case.
_WINDOWS_DEVICES = {"CON", "PRN", "AUX", "NUL", *(f"COM{n}" for n in range(1, 10)), *(f"LPT{n}" for n in range(1, 10))}


def destination(folder, recorded_name, windows=sys.platform == "win32"):
    """Where the game finds recorded_name beside a model in folder, or why
    nothing may be written there: a name leading out of that folder, or one
    Windows takes for a device (CON.png) or a file's stream (a:b.png)."""
    parts = [part for part in recorded_name.replace("\\", "/").split("/") if part not in ("", ".")]
    if (not parts or ".." in parts or recorded_name.startswith(("/", "\\"))
            or os.path.splitdrive(recorded_name)[0]):
        return None, "its name leads out of the model's folder"
    if windows and (":" in recorded_name
                    or any(part.split(".")[0].rstrip(" ").upper() in _WINDOWS_DEVICES for part in parts)):
        return None, "Windows takes its name for a device or a stream"
    return os.path.join(folder, *parts), None


def _save_image(image, path, file_format):
    """Writes the image's pixels (generated or painted) to path in
    file_format through a scratch image, leaving the user's image as it was
    (saving it would make it an image of that file)."""
    width, height = image.size
    pixels = np.empty(width * height * 4, np.float32)
    image.pixels.foreach_get(pixels)
    scratch = bpy.data.images.new(".vk0_io scratch", width, height, alpha=True, float_buffer=image.is_float)
    try:
        scratch.colorspace_settings.name = image.colorspace_settings.name
        scratch.pixels.foreach_set(pixels)
        scratch.filepath_raw = path
        scratch.file_format = file_format
        scratch.save()
    except (RuntimeError, TypeError) as error:
        raise TextureError(f'Image "{image.name}" could not be saved as {path}: {error}') from error
    finally:
        bpy.data.images.remove(scratch)


def _write_packed(image, path):
    """Writes the bytes packed in the .blend: the image's file as it was."""
    with open(path, "wb") as file:
        file.write(image.packed_file.data)


def _has_file_to_copy(image):
    """Whether the image is its file on disk, unchanged."""
    path = image_path(image)
    return (image.source == "FILE" and image.packed_file is None and not image.is_dirty
            and bool(path) and os.path.isfile(path))


class TexturePlan:
    """The textures of one export: staged as temporaries, then placed or
    dropped together."""

    def __init__(self, folder, replace_existing):
        self.folder, self.replace_existing = folder, replace_existing
        self.moves, self.warnings, self._placed_for = [], [], {}

    def add(self, recorded_name, image):
        """Stages the image as recorded_name; a material without an image is
        only warned about."""
        if image is None:
            self.warnings.append(f'Material "{recorded_name}" has no image: only its name is exported')
            return
        target, refusal = destination(self.folder, recorded_name)
        if target is None:
            self.warnings.append(f'Texture "{recorded_name}" was not copied: {refusal}')
            return
        if target in self._placed_for:
            if self._placed_for[target] != image.name:
                raise TextureError(f'Two images would be copied to {target}: "{self._placed_for[target]}" '
                                   f'and "{image.name}"')
            return
        self._placed_for[target] = image.name
        os.makedirs(os.path.dirname(target), exist_ok=True)
        if _has_file_to_copy(image):
            source = image_path(image)
            if os.path.exists(target) and (os.path.samefile(source, target)
                                           or filecmp.cmp(source, target, shallow=False)):
                return
            staged = _temporary_beside(target)
            self._stage(staged, target)
            shutil.copyfile(source, staged)
        elif image.packed_file is not None and not image.is_dirty:
            staged = _temporary_beside(target)
            self._stage(staged, target)
            _write_packed(image, staged)
        else:
            extension = os.path.splitext(target)[1].lower()
            file_format = IMAGE_EXTENSIONS.get(extension, "PNG" if not extension else None)
            if file_format is None:
                self.warnings.append(f'Texture "{recorded_name}" was not saved: Blender cannot write '
                                     f"{extension} images")
                return
            staged = _temporary_beside(target)
            self._stage(staged, target)
            _save_image(image, staged, file_format)
        if os.path.exists(target) and filecmp.cmp(staged, target, shallow=False):
            self.moves.remove((staged, target))
            os.remove(staged)
            return
        if os.path.exists(target) and not self.replace_existing:
            raise TextureError(f"{target} already exists and differs from the texture; tick "
                               '"Replace existing textures" to replace it')

    def _stage(self, staged, target):
        self.moves.append((staged, target))

    def place(self):
        """Renames every staged file over its place."""
        while self.moves:
            staged, target = self.moves.pop(0)
            os.replace(staged, target)

    def drop(self):
        """Removes every staged file."""
        for staged, _ in self.moves:
            try:
                os.remove(staged)
            except OSError:
                pass
        self.moves = []

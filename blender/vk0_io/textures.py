# Bringing each material's image beside the exported model, under the name
# the model records, as the game loads it. Every file is first written as a
# temporary beside its place and only renamed over it once the model itself
# is written; an identical file already there is left alone, and a
# different one is replaced only when the user asked for it.
import filecmp
import itertools
import os
import shutil

import bpy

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


def destination(folder, recorded_name):
    """Where the game finds recorded_name beside a model in folder, or None
    for a name that would lead out of that folder."""
    parts = [part for part in recorded_name.replace("\\", "/").split("/") if part not in ("", ".")]
    if (not parts or ".." in parts or recorded_name.startswith(("/", "\\"))
            or os.path.splitdrive(recorded_name)[0] or ":" in parts[0]):
        return None
    return os.path.join(folder, *parts)


def _save_image(image, path, file_format):
    """Writes the image's pixels (packed, generated or painted) to path in
    file_format, leaving the image as it was."""
    saved_format = image.file_format
    try:
        image.file_format = file_format
        image.save(filepath=path)
    except RuntimeError as error:
        raise TextureError(f'Image "{image.name}" could not be saved as {path}: {error}') from error
    finally:
        image.file_format = saved_format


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
        target = destination(self.folder, recorded_name)
        if target is None:
            self.warnings.append(f'Texture "{recorded_name}" was not copied: its name leads out of the '
                                 "model's folder")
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

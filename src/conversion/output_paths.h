// Where a conversion's files go: every rule that names an output from the
// paths a user gives, so that the window and vk0obj name them alike, and
// the rule vk0pack names the model files it makes by.
#pragma once

#include "export/output_format.h"

#include <optional>
#include <string>
#include <vector>

namespace vk0 {

// The target a source converts to when none is named: the source's path
// with its last three characters replaced by "obj" (by "glb" for a GLB,
// "png" for a preview),
// whatever they are ("ship.vk0" gives "ship.obj", "model.k" "modeobj").
// Raises EArgumentError when the path has fewer than three characters.
std::string DefaultTargetPath(const std::string& sourcePath, TOutputFormat format);

// The default target placed in a folder instead of beside the source: the
// source's own file name, its last three characters replaced as above,
// joined to the folder. Raises EArgumentError when that name has fewer
// than three characters.
std::string DefaultTargetPathIn(const std::string& folder, const std::string& sourcePath, TOutputFormat format);

// The format a target's name asks for: GLB for a name ending in ".glb",
// OBJ for one ending in ".obj", a preview for ".png" (each in any case);
// none for any other.
std::optional<TOutputFormat> FormatNamedBy(const std::string& targetPath);

// The model's own name, which a GLB gives its node and mesh: the file
// name of the path without its extension (what follows its last dot, when
// the dot is not the name's first byte): "models/ship.vk0" gives "ship".
std::string ModelNameOf(const std::string& sourcePath);

// Every file a run writes for the target path: the OBJ and its library
// (LibraryPathFor, export/material_library_line.h), or the GLB or the
// preview alone.
std::vector<std::string> OutputPathsFor(const std::string& targetPath, TOutputFormat format);

// The model file vk0pack makes from a GLB, glTF or OBJ when none is named:
// the source's path with the extension of its file name (what follows the
// name's last dot; a dot in a folder's name does not count) replaced by
// "vk0" ("ship.glb" gives "ship.vk0", "v1.2/ship" "v1.2/ship.vk0": a name
// with no dot gets ".vk0" added; "ship." gives "ship.vk0"). Raises
// EArgumentError when the path ends in a separator.
std::string PackedModelPath(const std::string& sourcePath);

} // namespace vk0

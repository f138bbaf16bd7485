// Where a conversion's files go: every rule that names an output from the
// paths a user gives, so that the window and vk0obj name them alike. A
// program that converts the other way (into a model file) adds its rule
// for naming that file here too.
#pragma once

#include "conversion/convert_model.h"

#include <string>
#include <vector>

namespace vk0 {

// The target a source converts to when none is named: the source's path
// with its last three characters replaced by "obj" (by "glb" for a GLB),
// whatever they are ("ship.vk0" gives "ship.obj", "model.k" "modeobj").
// Raises EArgumentError when the path has fewer than three characters.
std::string DefaultTargetPath(const std::string& sourcePath, TOutputFormat format);

// The default target placed in a folder instead of beside the source: the
// source's own file name, its last three characters replaced as above,
// joined to the folder. Raises EArgumentError when that name has fewer
// than three characters.
std::string DefaultTargetPathIn(const std::string& folder, const std::string& sourcePath, TOutputFormat format);

// The MTL library an OBJ target names and is written with: the target's
// path with its last three characters replaced by "mtl". Raises
// EArgumentError when the path has fewer than three characters.
std::string LibraryPathFor(const std::string& targetPath);

// Every file a run writes for the target path: the OBJ and its library, or
// the GLB alone.
std::vector<std::string> OutputPathsFor(const std::string& targetPath, TOutputFormat format);

} // namespace vk0

// Reads a Wavefront OBJ mesh, with its MTL material library, into a loose
// model: the inverse of what vk0obj writes, and other programs' OBJ
// polygons split into triangles.
#pragma once

#include "import/import_warning.h"
#include "model/loose_model.h"

#include <optional>
#include <string>

namespace vk0 {

// The model in the OBJ at path. Its library is the first one its mtllib
// lines name that can be read beside it, otherwise the OBJ's path with
// its last three characters replaced by "mtl" (where vk0obj writes it and
// Blender looks for it); without one, materials are named after the
// usemtl lines, with a warning.
//
// Positions come back as (-x, y, z) of the file, texture coordinates as
// (u, -v); a face of n corners becomes the fan (1, k, k + 1) for k from 2
// to n - 1, each triangle's corners then reversed. An OBJ whose every
// corner uses the same number for its position and texture coordinate,
// with as many of each (as vk0obj writes), keeps its vertices as they are
// numbered, unused ones included; any other gets one vertex per distinct
// pair, in the order of first use. A material is named: after vk0obj's
// "material_" prefix of the usemtl name, otherwise the file name of the
// library's map_Kd for it, otherwise the usemtl name. Lines, points,
// normals and faces of fewer than three corners are left out, with one
// warning line per kind. Raises EInOutError when the OBJ cannot be read
// and EImportError for a file the reader refuses or the model cannot take.
TLooseModel ReadObjModel(const std::string& path, const TImportWarning& warn);

// The same from the texts in memory: the OBJ's, and its library's or
// nothing. sourceName names the OBJ in messages.
TLooseModel ReadObjModelFromText(const std::string& objText, const std::optional<std::string>& libraryText,
                                 const std::string& sourceName, const TImportWarning& warn);

} // namespace vk0

// Reads a Wavefront OBJ mesh, with its MTL material library, into a loose
// model: the inverse of what vk0obj writes, and other programs' OBJ
// polygons split into triangles.
#pragma once

#include "import/import_warning.h"
#include "model/loose_model.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vk0 {

// The most bytes a material library is read up to: far more than any real
// one holds, so that a name leading to a huge file is refused unread.
inline constexpr std::uint64_t kLargestMaterialLibrary = std::uint64_t{64} << 20;

// The model in the OBJ at path. Its library is the first one its mtllib
// lines name that can be opened beside it, otherwise the OBJ's path with
// its last three characters replaced by "mtl" (where vk0obj writes it and
// Blender looks for it); without one, materials are named after the
// usemtl lines, with a warning. A library that is no ordinary file, or
// larger than kLargestMaterialLibrary, fails the OBJ before it is read.
//
// Positions come back as (-x, y, z) of the file, texture coordinates as
// (u, -v); a face of n corners becomes the fan (1, k, k + 1) for k from 2
// to n - 1, each triangle's corners then reversed. An OBJ whose every
// corner uses the same number for its position and texture coordinate,
// with as many of each (as vk0obj writes), keeps its vertices as they are
// numbered, unused ones included; any other gets one vertex per distinct
// pair, in the order of first use.
//
// The triangles keep the file's order. Every usemtl line starts a group
// of its own, also one naming the material in use or a name used before,
// so A, B, A gives three groups; a usemtl line that no face follows gives
// an empty group after the last triangle, as does every newmtl line of the
// library left over when each usemtl line has taken one of its name. A
// material is named: after vk0obj's "material_" prefix of the usemtl name,
// otherwise the file name of the library's map_Kd for it, otherwise the
// usemtl name. Lines, points, normals and faces of fewer than three
// corners are left out, with one warning line per kind.
//
// A number of a position, texture coordinate or face line that does not
// read whole, does not fit (a float; an index a 32-bit integer) or is not
// finite, an index 0 and one counting back past the first fail the file,
// naming the line and the text. Raises EInOutError when the OBJ cannot be
// read and EImportError for a file the reader refuses or the model cannot
// take.
TLooseModel ReadObjModel(const std::string& path, const TImportWarning& warn);

// The same from the texts in memory: the OBJ's, and its library's or
// nothing. sourceName names the OBJ in messages.
TLooseModel ReadObjModelFromText(const std::string& objText, const std::optional<std::string>& libraryText,
                                 const std::string& sourceName, const TImportWarning& warn);

} // namespace vk0

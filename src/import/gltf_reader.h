// Reads a glTF 2.0 file, binary (.glb) or text (.gltf), into a loose
// model: the inverse of what vk0obj writes with --format glb, and any
// other glTF's triangle meshes merged into one model.
#pragma once

#include "import/import_warning.h"
#include "model/loose_model.h"

#include <functional>
#include <string>
#include <string_view>

namespace vk0 {

// The bytes of a file the glTF names beside it (a buffer's URI), by the
// path made from the glTF's folder and the URI; raises vk0::Exception when
// there is no such file.
using TNeighbourReader = std::function<std::string(const std::string& path)>;

// The model in the file at path. The scene's node tree is walked depth
// first, each node's mesh placed by the node's transform (matrix, or
// translation, rotation and scale) and those above it; every primitive's
// triangles, strips and fans become triangles. Positions come back as
// (-x, y, z) of the file, texture coordinates as (u, v - 1), each
// triangle's corners reversed (unless the node's transform mirrors them),
// and a primitive's vertices are taken once per accessor and node. Lines,
// points, normals, skins and morph targets are left out, with one warning
// line per kind. Raises EInOutError when a file cannot be read and
// EImportError for a file the reader refuses or that the model cannot
// take.
TLooseModel ReadGltfModel(const std::string& path, const TImportWarning& warn);

// The same for a file's bytes in memory. sourceName names the file in
// messages, and its folder is where buffers named by URI are looked for
// with readNeighbour; without one, such a buffer cannot be found.
TLooseModel ReadGltfModelFromBytes(std::string_view bytes, const std::string& sourceName,
                                   const TNeighbourReader& readNeighbour, const TImportWarning& warn);

} // namespace vk0

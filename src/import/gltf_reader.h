// Reads a glTF 2.0 file, binary (.glb) or text (.gltf), into a loose
// model: the inverse of what vk0obj writes with --format glb, and any
// other glTF's triangle meshes merged into one model.
#pragma once

#include "import/import_warning.h"
#include "import/kept_from_file.h"
#include "model/loose_model.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vk0 {

// The first byteCount bytes of a file the glTF names beside it (a
// buffer's URI, byteCount its byteLength), by the path made from the
// glTF's folder and the URI; raises vk0::Exception when there is no such
// file, and EImportError when it is shorter or no ordinary file
// (ReadRegularFileStart, which reads files so).
using TNeighbourReader = std::function<std::string(const std::string& path, std::uint64_t byteCount)>;

// The image of a material record as the glTF holds it: the bytes of one
// held in the file, or the path of the file its URI names (the glTF's
// folder and the percent-decoded URI), FilePath empty for the former.
struct TGltfImage {
  std::string FilePath;
  std::vector<std::uint8_t> Bytes;
};
// By the record's name, as the model holds it (Windows-1252 bytes).
using TGltfImages = std::map<std::string, TGltfImage>;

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
// take. A buffer is read only when a buffer view uses it, a buffer file
// only as far as the buffer's byteLength, and a file that several buffers
// name once; a file requiring an extension the reader does not read is
// refused (EImportError::RequiredExtension) before any buffer is read, and
// one whose nodes would make more vertices than a model file holds, as
// their accessors claim them, raises EPackError before any is made.
//
// A GLB that vk0obj wrote carries the rest of the model (glb_extras.h);
// the reader takes what still fits: the scale; each material's face group,
// all five values when the mesh still has the vertex and triangle counts
// written (and then the records in the file's order), otherwise the three
// values beside its triangles; each vertex's Aux bytes where the primitive
// still has an _AUX attribute for its positions; and the position codes
// (_CODES) only when every vertex has them, with zero texture codes, which
// packing finds from the floats; and, while the mesh is as written, the
// one or two indices after the last whole triangle, after the triangles'
// own, where they name vertices of the mesh. What was not kept is zero,
// and kept, when given, says how much was kept.
//
// A material whose base colour image the file holds (in a buffer view or
// a data URI) is named by the image's name, else its own, with the
// extension of the image's MIME type (NameWithImageExtension); images,
// when given, receives each record's image by its name.
TLooseModel ReadGltfModel(const std::string& path, const TImportWarning& warn, TKeptFromFile* kept = nullptr,
                          TGltfImages* images = nullptr);

// The same for a file's bytes in memory. sourceName names the file in
// messages, and its folder is where buffers named by URI are looked for
// with readNeighbour; without one, such a buffer cannot be found.
TLooseModel ReadGltfModelFromBytes(std::string_view bytes, const std::string& sourceName,
                                   const TNeighbourReader& readNeighbour, const TImportWarning& warn,
                                   TKeptFromFile* kept = nullptr, TGltfImages* images = nullptr);

} // namespace vk0

// The glTF 2.0 binary file (GLB) of a converted model: the same triangles,
// positions, texture coordinates and materials as the OBJ and MTL pair, in
// one file that engines, viewers and web pages load directly.
#pragma once

#include "export/glb_binary.h"
#include "export/glb_document.h"
#include "io/byte_sink.h"
#include "model/mesh_vertices.h"
#include "model/model.h"
#include "os/output_file.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vk0 {

// The whole file. The numbers are the OBJ's, as 32-bit floats: positions
// (-X, Y, Z), and each triangle's corners in reverse order of the index
// pack. glTF's texture V runs down the image where the OBJ's runs up, so
// the coordinate (U, -V) written to the OBJ becomes (U, 1 - (-V)) =
// (U, 1 + V), added in float and so rounded once. Each run of triangles
// between material switches is one primitive, with the material of the
// group that starts it; triangles before the first switch have none. Each
// material record gives the material "material_" + name, whose base colour
// texture is the image file of that name beside the GLB (no texture for an
// empty name). Names are decoded from Windows-1252, a "\\" in an image's
// name becomes the URI's folder separator "/", and image URIs are
// percent-encoded. A model with vertices and no triangles gives a mesh of
// one primitive of points; one without vertices, or whose positions are
// not finite, a file with its materials and no mesh.
// Beside the mesh the file carries the rest of the model (glb_extras.h):
// the scale, each material record's face group, each vertex's Aux bytes,
// and the position codes where the floats cannot give them back (on an
// axis whose scale is not finite the positions show the codes with the
// scale 1), and the indices after the last whole triangle. Material
// names carry the record as the reader sees it (TMaterialName::Text).
// Raises EVertexIndexOutOfRange, ENonFinitePosition or EGlbTooLarge for a
// model that a GLB cannot hold.
std::vector<std::uint8_t> BuildGlb(const TModelHeader& header, const TVarnokmesh& model,
                                   const TGlbContent& content = {});

// The same file saved for the path, returned completed; it replaces any
// file at the path once placed (PlaceOutputs). A model that BuildGlb
// refuses is refused before the file is created; otherwise raises the
// output file's errors.
[[nodiscard]] TOutputFile WriteGlbFile(const std::string& path, const TModelHeader& header, const TVarnokmesh& model);

// The same with the vertices given apart, such as a model file's packed
// ones; the two functions above take the model's Vertices.
[[nodiscard]] TOutputFile WriteGlbFile(const std::string& path, const TModelHeader& header, const TVarnokmesh& model,
                                       const TMeshVertices& vertices, const TGlbContent& content = {});

// The file planned: everything that can refuse the model is checked here,
// before a byte is written.
struct TGlbPlan {
  TGlbDocument Document;
  std::optional<TGlbBinaryLayout> Binary; // none without a mesh
  std::size_t Triangles = 0;
  std::uint64_t FileSize = 0;
  TScale ShownScale{}; // the positions' scale: the model's, 1 where that is not finite
};
TGlbPlan PlanGlb(const TModelHeader& header, const TVarnokmesh& model, const TMeshVertices& vertices,
                 const TGlbContent& content = {});

// Hands the planned file's bytes to the sink in order, in pieces of at most
// 256 KiB, so the mesh never sits whole in memory. The sink's errors pass.
void PutGlb(const TByteSink& sink, const TGlbPlan& plan, const TVarnokmesh& model, const TMeshVertices& vertices);

} // namespace vk0

// The JSON document of a GLB: the scene, the mesh's primitives, accessors
// and buffer views over the binary chunk, the materials with their images,
// and what vk0obj carries beside the mesh (glb_extras.h).
#pragma once

#include "export/glb_binary.h"
#include "model/mesh_vertices.h"
#include "model/model.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vk0 {

// An image stored inside the file rather than named beside it.
struct TGlbImage {
  std::vector<std::uint8_t> Bytes;
  std::string_view MimeType; // "image/png" or "image/jpeg"
};

// What the file holds beyond the model's own records.
struct TGlbContent {
  std::string ModelName = "Modell"; // the node's and the mesh's name, UTF-8
  // The images of the materials of these names (the model's bytes), stored
  // in the binary chunk after the mesh, each once however many materials
  // name it; every other material's image stays a URI.
  std::map<std::string, TGlbImage> Embedded{};
};

// The least and greatest of the positions as the file holds them, (-X, Y, Z).
struct TGlbBounds {
  std::array<float, 3> Min, Max;
};

// The bounds of a file that has a mesh: one with triangles (whose
// positions must be finite, else ENonFinitePosition), or one with vertices
// only, finite, kept as points. None for a file without a mesh.
std::optional<TGlbBounds> GlbMeshBounds(const TMeshVertices& vertices, std::size_t triangles);

struct TGlbDocument {
  std::string Json;                     // padded with blanks to a multiple of 4
  std::vector<const TGlbImage*> Images; // the embedded images, in the chunk's order after the mesh
  std::uint64_t ChunkLength = 0;        // the binary chunk's bytes without its padding; 0: no chunk
};

// The document of the model's file. A mesh (layout and bounds, given
// together) has one primitive per run of triangles between material
// switches, or without triangles one of points that keeps the vertices.
TGlbDocument GlbDocument(const TModelHeader& header, const TVarnokmesh& model, std::uint64_t vertexCount,
                         std::size_t triangles, const TGlbContent& content,
                         const std::optional<TGlbBinaryLayout>& layout, const std::optional<TGlbBounds>& bounds);

} // namespace vk0

// The model file's records and the in-memory model of one conversion:
// the header's counts and scale, the material and face-group tables, the
// 16-bit indices, and the vertices both packed and unpacked.
#pragma once

#include "model/zeroed_allocator.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

namespace vk0 {

struct TScale {
  float X = 0, Y = 0, Z = 0;
};

// The 32-byte header: five signed counts and sizes, then the per-axis scale.
struct TModelHeader {
  std::int32_t TextureCount = 0;   // material names, and face groups
  std::int32_t IndexCount = 0;     // 16-bit indices in the index pack
  std::int32_t VertexCount = 0;    // vertices in the vertex pack
  std::int32_t IndexPackSize = 0;  // bytes of the compressed index pack
  std::int32_t VertexPackSize = 0; // bytes of the compressed vertex pack
  TScale Scale;
};

// The records below live in TZeroedArray, whose elements start as the zero
// bytes its storage comes with instead of being constructed. So they
// have no default member initialisers (a field defaulting to 1 would read
// 0 there): TZeroedArray accepts only trivially constructible types. A
// single record is value-initialised, T{} or T record{}, to start at zero.

// 51 bytes on disk: a length byte and room for 50 characters.
struct TMaterialName {
  std::uint8_t Length;
  char Chars[50];

  // The name: the first Length characters, never more than the record's 50.
  std::string_view Text() const { return {Chars, Length <= 50 ? Length : std::size_t{50}}; }
};

// 20 bytes on disk: five unsigned 32-bit values.
struct TFaceGroup {
  std::uint32_t Value0;
  std::uint32_t FirstFace; // first triangle of the group, from 0
  std::uint32_t FaceCount; // only reported in the log
  std::uint32_t Value3;
  std::uint32_t Value4;
};

// 12 bytes on disk: five 16-bit codes and two bytes. The vertex pack is
// inflated straight into an array of these, so the layout must match.
struct TPackedVertex {
  std::uint16_t PX, PY, PZ, PU, PV;
  std::uint8_t Aux0, Aux1;
};
static_assert(sizeof(TPackedVertex) == 12 && offsetof(TPackedVertex, PV) == 8 && offsetof(TPackedVertex, Aux0) == 10 &&
              offsetof(TPackedVertex, Aux1) == 11);

// One unpacked vertex: seven 32-bit floats.
struct TMeshVertex {
  float X, Y, Z, U, V, Aux0, Aux1;
};

// The arrays live on zero-filled storage (TZeroedArray, sized once when
// made), so sizing them from a header touches no memory. Functions that only visit them take std::span<const T>.
struct TVarnokmesh {
  TZeroedArray<std::uint16_t> Indices;
  TZeroedArray<TMeshVertex> Vertices; // empty for a model read from a file: see TModelFile
  TZeroedArray<TFaceGroup> Groups;
  TZeroedArray<TMaterialName> Materials;
  // How many leading indices the index pack filled; those after them are
  // zero, and the writers never read them (TriangleCorners), so a count
  // claimed by a header costs memory only as far as the pack reaches.
  std::size_t IndicesFilled = std::numeric_limits<std::size_t>::max();
};

// How many of the first triangles the index pack reached, each with a
// corner in its filled part: their corners are read from Indices. The
// triangles after them have zero corners, which are never read.
inline std::size_t TrianglesReached(const TVarnokmesh& model, std::size_t triangles) {
  return std::min(triangles, model.IndicesFilled / 3 + (model.IndicesFilled % 3 != 0 ? 1 : 0));
}

// The corners of triangle l (with 3 x l + 3 <= Indices.size()): from the
// array where the pack reached them, otherwise the zero corners that the
// array holds there, without reading it.
inline const std::uint16_t* TriangleCorners(const TVarnokmesh& model, std::size_t l) {
  static constexpr std::uint16_t kZeroCorners[3] = {};
  return 3 * l < model.IndicesFilled ? model.Indices.data() + 3 * l : kZeroCorners;
}

// What reading one model file yields: the header, the model without its
// Vertices, and the vertices still packed beside it, of which the pack
// filled the first PackedVerticesFilled (the rest are zero). The writers
// unpack them a chunk at a time (TMeshVertices in mesh_vertices.h).
struct TModelFile {
  TModelHeader Header;
  TVarnokmesh Mesh;
  TZeroedArray<TPackedVertex> PackedVertices;
  std::size_t PackedVerticesFilled = 0;
};

} // namespace vk0

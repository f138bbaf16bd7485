// The binary side of a GLB: the file's header, each chunk's header and
// padding, and the binary chunk's mesh data laid out as the JSON's buffer
// views describe it. The numbers lie as they do in memory, little-endian.
#pragma once

#include "io/buffered_sink.h"
#include "model/mesh_vertices.h"
#include "model/model.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vk0 {

// The most bytes a GLB file can hold: its header counts them in 32 bits.
inline constexpr std::uint64_t kGlbMaxFileSize = 4294967295;

// The steps of the vertex attributes beyond positions and texture
// coordinates, which keep to multiples of 4 bytes.
inline constexpr std::uint64_t kGlbAuxStride = 4, kGlbCodesStride = 8;

// Every chunk, and every part of the binary chunk, starts at a multiple of 4.
constexpr std::uint64_t GlbPadded(std::uint64_t size) { return (size + 3) / 4 * 4; }

// Where the binary chunk keeps each array: positions, then texture
// coordinates, then the Aux bytes (4 bytes a vertex), the position codes
// where carried (8 bytes a vertex), then the indices of every triangle in
// order, 2 or 4 bytes each. Every part starts at a multiple of 4.
struct TGlbBinaryLayout {
  std::uint64_t TexCoordsOffset = 0; // the positions start at 0
  std::uint64_t AuxOffset = 0;
  std::uint64_t CodesOffset = 0; // 0: the codes are not carried
  std::uint64_t IndicesOffset = 0;
  std::uint64_t IndexSize = 0;
  std::uint64_t ByteLength = 0; // without the chunk's padding
};

// Raises EGlbTooLarge when the binary chunk alone would make the file
// larger than the 4294967295 bytes its header can count. The counts are
// those of arrays in memory, far below 2^58, so the sizes fit in 64 bits.
TGlbBinaryLayout GlbBinaryLayout(std::uint64_t vertexCount, std::uint64_t triangleCount, bool wideIndices,
                                 bool carriesCodes = false);

// Checks every corner of the triangles against the vertex count, raising
// EVertexIndexOutOfRange, and tells whether the largest needs 32 bits.
bool GlbNeedsWideIndices(const TVarnokmesh& model, std::uint64_t vertexCount, std::size_t triangles);

// The bytes of the whole file: its header, the JSON chunk of jsonSize
// bytes (padded already) and, where there is one, the binary chunk of
// binaryLength bytes before its padding.
std::uint64_t GlbFileSize(std::uint64_t jsonSize, std::optional<std::uint64_t> binaryLength);

// The file's header and the JSON chunk, json padded already.
void PutGlbJsonChunk(TBufferedSink& bytes, std::uint64_t fileSize, std::string_view json);

// The binary chunk's header, for binaryLength bytes before its padding.
void PutGlbBinaryChunkHeader(TBufferedSink& bytes, std::uint64_t binaryLength);

// The mesh's arrays as the layout places them: positions (-X, Y, Z),
// texture coordinates (U, 1 + V), Aux bytes, the codes where carried, and
// each triangle's corners in reverse order.
void PutGlbMeshData(TBufferedSink& bytes, const TVarnokmesh& model, const TMeshVertices& vertices,
                    const TGlbBinaryLayout& layout, std::size_t triangles);

// The zeros after written bytes of a chunk up to its next multiple of 4.
void PutGlbPadding(TBufferedSink& bytes, std::uint64_t written);

} // namespace vk0

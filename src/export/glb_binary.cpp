/*
 * Works out where each array of a GLB's binary chunk lies, then writes the bytes front to back
 * into a sink. GlbNeedsWideIndices comes first, since the layout takes its answer, and the layout
 * supplies the offsets that the JSON states. PutGlbMeshData never seeks: it writes the parts in
 * the layout's order and sizes, so a changed stride or order must change in both. Vertices and
 * triangles the model has not filled are written as zeros, which keeps the stated counts true.
 */
#include "export/glb_binary.h"

#include "errors/errors.h"
#include "model/file_axes.h"
#include "numeric/little_endian.h" // the GLB's numbers are copied as they lie in memory

#include <algorithm>
#include <cstring>
#include <limits>
#include <span>

namespace vk0 {
namespace {

constexpr std::uint32_t kGlbMagic = 0x46546C67;      // "glTF"
constexpr std::uint32_t kJsonChunkType = 0x4E4F534A; // "JSON"
constexpr std::uint32_t kBinChunkType = 0x004E4942;  // "BIN\0"
constexpr std::uint64_t kFileHeaderSize = 12;
constexpr std::uint64_t kChunkHeaderSize = 8;

// Returns the place after the value, so nested calls write from the innermost outwards. The type
// of value sets the number of bytes, hence the casts and the spelled-out std::uint16_t{0} at the
// calls.
template <typename T> std::uint8_t* Put(std::uint8_t* out, T value) {
  std::memcpy(out, &value, sizeof value);
  return out + sizeof value;
}

template <typename TIndex> void PutIndices(TBufferedSink& bytes, const TVarnokmesh& model, std::size_t triangles) {
  const std::size_t reached = TrianglesReached(model, triangles);
  const std::uint16_t* indices = model.Indices.data();
  bytes.PutRecords(reached, 3 * sizeof(TIndex), [indices](std::uint8_t* out, std::size_t l) {
    const std::uint16_t* corners = indices + 3 * l;
    // Negating X mirrors the mesh, which would turn each face inside out; reversing the corners
    // turns it back.
    const auto inFile = ReversedCorners<TIndex>(corners[0], corners[1], corners[2]);
    std::memcpy(out, inFile.data(), sizeof inFile);
  });
  bytes.PutRecords(triangles - reached, 3 * sizeof(TIndex),
                   [](std::uint8_t* out, std::size_t) { std::memset(out, 0, 3 * sizeof(TIndex)); });
}

// Each vertex's Aux bytes, padded to kGlbAuxStride.
void PutAux(TBufferedSink& bytes, const TMeshVertices& vertices) {
  // Packed vertices still hold the Aux bytes themselves, so these are copied without passing
  // through a float.
  if (const auto codes = vertices.FilledCodes()) {
    bytes.PutRecords(codes->size(), kGlbAuxStride, [&codes](std::uint8_t* out, std::size_t i) {
      Put(Put(Put(out, (*codes)[i].Aux0), (*codes)[i].Aux1), std::uint16_t{0});
    });
    bytes.PutRecords(vertices.size() - codes->size(), kGlbAuxStride,
                     [](std::uint8_t* out, std::size_t) { std::memset(out, 0, kGlbAuxStride); });
    return;
  }
  // Unpacked vertices hold each byte as its fraction of 256.
  vertices.ForEachChunk(TVertexPart::Position, [&bytes](std::size_t, std::span<const TMeshVertex> chunk) {
    // Multiplying by 256 gives the byte back exactly: 200 is held as 0.78125 and comes out as 200.
    bytes.PutRecords(chunk.size(), kGlbAuxStride, [chunk](std::uint8_t* out, std::size_t i) {
      Put(Put(Put(out, static_cast<std::uint8_t>(chunk[i].Aux0 * 256)), static_cast<std::uint8_t>(chunk[i].Aux1 * 256)),
          std::uint16_t{0});
    });
  });
}

// Each vertex's position codes, padded to kGlbCodesStride.
void PutCodes(TBufferedSink& bytes, const TMeshVertices& vertices) {
  // Dereferenced without a test, so the layout may carry codes only for vertices that have them.
  const std::span<const TPackedVertex> codes = *vertices.FilledCodes();
  bytes.PutRecords(codes.size(), kGlbCodesStride, [codes](std::uint8_t* out, std::size_t i) {
    Put(Put(Put(Put(out, codes[i].PX), codes[i].PY), codes[i].PZ), std::uint16_t{0});
  });
  bytes.PutRecords(vertices.size() - codes.size(), kGlbCodesStride,
                   [](std::uint8_t* out, std::size_t) { std::memset(out, 0, kGlbCodesStride); });
}

} // namespace

TGlbBinaryLayout GlbBinaryLayout(std::uint64_t vertexCount, std::uint64_t triangleCount, bool wideIndices,
                                 bool carriesCodes) {
  // The least the rest of the file takes: its header, both chunk headers
  // and a JSON text of 4 bytes.
  constexpr std::uint64_t kSmallestRest = kFileHeaderSize + 2 * kChunkHeaderSize + 4;
  TGlbBinaryLayout layout;
  // With 100 vertices, 50 triangles, narrow indices and no codes, the parts start at 0, 1200, 2000
  // and 2400, and ByteLength is 2700. Carried codes would take 2400 and move the indices to 3200.
  layout.TexCoordsOffset = 12 * vertexCount;
  layout.AuxOffset = layout.TexCoordsOffset + 8 * vertexCount;
  layout.IndicesOffset = layout.AuxOffset + kGlbAuxStride * vertexCount;
  if (carriesCodes) {
    layout.CodesOffset = layout.IndicesOffset;
    layout.IndicesOffset += kGlbCodesStride * vertexCount;
  }
  layout.IndexSize = wideIndices ? 4 : 2;
  layout.ByteLength = layout.IndicesOffset + 3 * layout.IndexSize * triangleCount;
  // Passing here does not prove that the file fits, as the real JSON is usually longer than 4
  // bytes; GlbFileSize gives the full size.
  if (kSmallestRest + GlbPadded(layout.ByteLength) > kGlbMaxFileSize)
    throw EGlbTooLarge(kSmallestRest + GlbPadded(layout.ByteLength));
  return layout;
}

// 65535 would fit 16 bits, but glTF keeps the largest value of an index
// type for restarting strips and forbids it in indices.
bool GlbNeedsWideIndices(const TVarnokmesh& model, std::uint64_t vertexCount, std::size_t triangles) {
  const std::size_t reached = TrianglesReached(model, triangles);
  std::uint16_t largest = 0;
  for (std::size_t corner = 0; corner < 3 * reached; ++corner) {
    const std::uint16_t index = model.Indices[corner];
    // The error counts from 1: corner 7 holding index 10 is reported as triangle 3, vertex 11.
    if (index >= vertexCount) throw EVertexIndexOutOfRange(corner / 3 + 1, std::uint64_t{index} + 1, vertexCount);
    largest = std::max(largest, index);
  }
  // The zero corners of the triangles after those.
  if (reached < triangles && vertexCount == 0) throw EVertexIndexOutOfRange(reached + 1, 1, vertexCount);
  // 65534 still fits the narrow type, and a mesh without triangles leaves largest at 0.
  return largest == std::numeric_limits<std::uint16_t>::max();
}

std::uint64_t GlbFileSize(std::uint64_t jsonSize, std::optional<std::uint64_t> binaryLength) {
  // A binary length of 0 still costs a chunk header; only nullopt leaves the chunk out. JSON of
  // 400 bytes and 2701 binary bytes give 12 + 8 + 400 + 8 + 2704 = 3132.
  return kFileHeaderSize + kChunkHeaderSize + jsonSize +
         (binaryLength ? kChunkHeaderSize + GlbPadded(*binaryLength) : 0);
}

void PutGlbJsonChunk(TBufferedSink& bytes, std::uint64_t fileSize, std::string_view json) {
  std::uint8_t header[kFileHeaderSize + kChunkHeaderSize];
  // In file order: magic, version 2, file size, JSON length, JSON chunk type. The casts would drop
  // high bits, so fileSize must already be within kGlbMaxFileSize.
  Put(Put(Put(Put(Put(header, kGlbMagic), std::uint32_t{2}), static_cast<std::uint32_t>(fileSize)),
          static_cast<std::uint32_t>(json.size())),
      kJsonChunkType);
  bytes.Put(header, sizeof header);
  bytes.Put(json.data(), json.size());
}

void PutGlbBinaryChunkHeader(TBufferedSink& bytes, std::uint64_t binaryLength) {
  std::uint8_t chunkHeader[kChunkHeaderSize];
  // The stored length counts the padding, so PutGlbPadding has to follow the chunk's data.
  Put(Put(chunkHeader, static_cast<std::uint32_t>(GlbPadded(binaryLength))), kBinChunkType);
  bytes.Put(chunkHeader, sizeof chunkHeader);
}

void PutGlbMeshData(TBufferedSink& bytes, const TVarnokmesh& model, const TMeshVertices& vertices,
                    const TGlbBinaryLayout& layout, std::size_t triangles) {
  vertices.ForEachChunk(TVertexPart::Position, [&bytes](std::size_t, std::span<const TMeshVertex> chunk) {
    bytes.PutRecords(chunk.size(), 12, [chunk](std::uint8_t* out, std::size_t i) {
      Put(Put(Put(out, FileX(chunk[i].X)), chunk[i].Y), chunk[i].Z);
    });
  });
  vertices.ForEachChunk(TVertexPart::TexCoord, [&bytes](std::size_t, std::span<const TMeshVertex> chunk) {
    bytes.PutRecords(chunk.size(), 8,
                     [chunk](std::uint8_t* out, std::size_t i) { Put(Put(out, chunk[i].U), GlbV(chunk[i].V)); });
  });
  PutAux(bytes, vertices);
  if (layout.CodesOffset != 0) PutCodes(bytes, vertices);
  if (layout.IndexSize == 2)
    PutIndices<std::uint16_t>(bytes, model, triangles);
  else
    PutIndices<std::uint32_t>(bytes, model, triangles);
}

void PutGlbPadding(TBufferedSink& bytes, std::uint64_t written) {
  const std::uint8_t zeros[3] = {};
  // At most 3 bytes are needed, which is all that zeros holds: 2701 written bytes take 3, 2700
  // take none.
  bytes.Put(zeros, GlbPadded(written) - written);
}

} // namespace vk0

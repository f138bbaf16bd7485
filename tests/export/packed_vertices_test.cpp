// The writers with a model file's vertices still packed: unpacked a chunk
// at a time as they are written, and the codes and indices past what the
// packs filled taken as zero without being read (junk is put there to
// show any read).
#include "export/glb_file.h"
#include "export/mesh_file.h"
#include "io/memory_sink.h"
#include "model/unpack.h"
#include "support/model_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vk0 {
namespace {

const TScale kScale{2.0f, 3.0f, 4.0f};

// Codes that differ from vertex to vertex.
TPackedVertex Codes(std::size_t i) {
  const auto code = [i](std::size_t factor) { return static_cast<std::uint16_t>(i * factor % 65536); };
  return {code(7), code(13), code(17), code(3), code(5), static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i)};
}

const TPackedVertex kJunk{1, 2, 3, 4, 5, 6, 7};

// A model as the reader leaves it: the first filled codes and indices are
// the pack's, the rest of each array holds junk that must never show,
// except in a triangle the pack filled in part: that one is read whole, its
// rest being zero on a page the pack has touched already.
struct PackedMesh {
  TModelHeader header;
  TVarnokmesh model;
  TZeroedArray<TPackedVertex> packed;
  std::size_t packedFilled = 0;

  TMeshVertices Vertices() const { return TMeshVertices(packed, packedFilled, header.Scale); }

  // The same model with the vertices unpacked whole and zeros in place of the junk.
  TVarnokmesh Unpacked() const {
    TVarnokmesh unpacked = model;
    TZeroedArray<TPackedVertex> codes = packed;
    for (std::size_t i = packedFilled; i < codes.size(); ++i) codes[i] = {};
    for (std::size_t i = model.IndicesFilled; i < unpacked.Indices.size(); ++i) unpacked.Indices[i] = 0;
    unpacked.IndicesFilled = unpacked.Indices.size();
    UnpackVertices(codes, header.Scale, unpacked.Vertices);
    return unpacked;
  }
};

PackedMesh MakePackedMesh(std::size_t vertices, std::size_t packedFilled, std::size_t indices,
                          std::size_t indicesFilled, TScale scale = kScale) {
  PackedMesh mesh;
  mesh.header.Scale = scale;
  mesh.header.IndexCount = static_cast<std::int32_t>(indices);
  mesh.header.VertexCount = static_cast<std::int32_t>(vertices);
  mesh.packed = TZeroedArray<TPackedVertex>(vertices, kJunk);
  for (std::size_t i = 0; i < packedFilled; ++i) mesh.packed[i] = Codes(i);
  mesh.packedFilled = packedFilled;
  mesh.model.Indices = TZeroedArray<std::uint16_t>(indices, 1);
  for (std::size_t k = 0; k < (indicesFilled + 2) / 3 * 3; ++k)
    mesh.model.Indices[k] = k < indicesFilled ? static_cast<std::uint16_t>(k * 31 % vertices) : 0;
  mesh.model.IndicesFilled = indicesFilled;
  return mesh;
}

std::string ObjText(const TModelHeader& header, const TVarnokmesh& model, const TMeshVertices& vertices) {
  std::string text;
  PutMesh(MemorySink(text), header, model, vertices, {});
  return text;
}

std::string GlbBytes(const TModelHeader& header, const TVarnokmesh& model, const TMeshVertices& vertices) {
  std::string bytes;
  PutGlb(MemorySink(bytes), PlanGlb(header, model, vertices), model, vertices);
  return bytes;
}

using PackedVerticesTest = ::testing::Test;

TEST_F(PackedVerticesTest, TheZeroTailIsWrittenAsZeroCodesWithoutReadingIt) {
  // Vertex 1 and the second triangle lie past what the packs filled.
  PackedMesh mesh = MakePackedMesh(2, 1, 6, 3);
  mesh.packed[0] = {65535, 65535, 65535, 65535, 65535, 0, 0};
  mesh.model.Indices = {1, 0, 1, 1, 1, 1};
  EXPECT_EQ(ObjText(mesh.header, mesh.model, mesh.Vertices()).substr(std::string("# Varnok").size()),
            " ojject, converted from vk0\r\n# https://vk0-to-obj.example.org\r\no Modell\r\n"
            "v -2 3 4\r\nv 2 -3 -4\r\nvt 128 -128\r\nvt -128 128\r\n"
            "f 2/2 1/1 2/2\r\nf 1/1 1/1 1/1\r\n");
}

TEST_F(PackedVerticesTest, ChunkBoundariesAndPartFilledPacksGiveTheBytesOfTheWholeArrayUnpacked) {
  // The GLB's position bounds come from the least and greatest codes where
  // the scale keeps their order, and from the vertices otherwise.
  const struct {
    std::size_t vertices, packedFilled, indices, indicesFilled;
    TScale scale = kScale;
  } rows[] = {
      {4096, 4096, 30, 30},                       // exactly one chunk
      {4097, 4097, 30, 30},                       // one vertex into the second chunk
      {8193, 4095, 3000, 1000},                   // the zero tail starts inside the first chunk and spans two more
      {4097, 0, 9, 0},                            // nothing filled
      {5, 5, 12, 4},                              // a triangle half filled
      {4100, 4000, 30, 30, {-2.0f, 3.0f, -0.5f}}, // negative ranges reverse the codes' order
      {4100, 4000, 30, 30, {0.0f, 1e-40f, 1.0f}}, // a zero and a denormal range: the vertices are visited
  };
  for (const auto& row : rows) {
    const PackedMesh mesh = MakePackedMesh(row.vertices, row.packedFilled, row.indices, row.indicesFilled, row.scale);
    const TVarnokmesh unpacked = mesh.Unpacked();
    const std::string what =
        std::to_string(row.vertices) + " vertices, " + std::to_string(row.packedFilled) + " filled";
    EXPECT_EQ(ObjText(mesh.header, mesh.model, mesh.Vertices()),
              ObjText(mesh.header, unpacked, TMeshVertices(unpacked.Vertices)))
        << what;
    const std::string glb = GlbBytes(mesh.header, mesh.model, mesh.Vertices());
    // Only packed vertices have codes to carry, which a zero or denormal
    // range needs: the GLB is then the unpacked one's and a _CODES part more.
    if (row.scale.X == 0.0f)
      EXPECT_NE(glb.find("\"_CODES\":3"), std::string::npos) << what;
    else
      EXPECT_EQ(glb, GlbBytes(mesh.header, unpacked, TMeshVertices(unpacked.Vertices))) << what;
  }
}

} // namespace
} // namespace vk0

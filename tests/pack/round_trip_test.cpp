// Model files through the real vk0obj and back through the real vk0pack:
// through a GLB every value comes back; through an OBJ the faces and
// material switches exactly, the coordinates within one code's step, and a
// second cycle gives the same file byte for byte.
#include "pack/pack_support.h"

#include "model/unpack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace vk0::test {
namespace {

// Vertices whose codes reach 0 and 65535 on every axis (so a scale derived
// from the coordinates is the file's own), the rest spread between.
std::vector<TPackedVertex> SpanningVertices(std::size_t count, std::uint8_t aux0 = 0, std::uint8_t aux1 = 0) {
  std::vector<TPackedVertex> vertices;
  for (std::size_t k = 0; k < count; ++k) {
    // Vertex 0 gets the lowest code and vertex 1 the highest, so count must be at least 2 for the
    // span to hold. From vertex 2 on the product wraps at 65536: with step 7919, vertex 2 gets
    // 15838 and vertex 9 gets 71271 - 65536 = 5735. The steps are odd, so up to 65536 vertices
    // these wrapped codes do not repeat on an axis.
    const auto code = [&](std::size_t step) {
      return static_cast<std::uint16_t>(k == 0 ? 0 : k == 1 ? 65535 : (k * step) % 65536);
    };
    // The Aux products wrap at 256: an aux1 of 91 gives vertex 3 the byte 273 - 256 = 17. The
    // default of 0 leaves the bytes 0 in every vertex.
    vertices.push_back({code(7919), code(104729), code(1299709), code(31), code(257),
                        static_cast<std::uint8_t>(aux0 * k), static_cast<std::uint8_t>(aux1 * k)});
  }
  return vertices;
}

// Takes each record at its full size instead of as text, so a difference in any byte after the end
// of a name shows too.
std::vector<std::string> RecordBytes(const std::vector<TMaterialName>& names) {
  std::vector<std::string> bytes;
  for (const auto& name : names) bytes.emplace_back(reinterpret_cast<const char*>(&name), sizeof name);
  return bytes;
}

// Without withCarried, Value0, Value3 and Value4 become 0 on both sides and only the face ranges
// count: {9, 0, 1, 8, 7} turns into {0, 0, 1, 0, 0}.
std::vector<std::array<std::uint32_t, 5>> GroupValues(const std::vector<TFaceGroup>& groups, bool withCarried) {
  std::vector<std::array<std::uint32_t, 5>> values;
  for (const auto& g : groups)
    values.push_back(
        {withCarried ? g.Value0 : 0, g.FirstFace, g.FaceCount, withCarried ? g.Value3 : 0, withCarried ? g.Value4 : 0});
  return values;
}

// Widens the Aux bytes to 16 bits so that a whole vertex fits one array, which EXPECT_EQ can
// compare and print.
std::vector<std::array<std::uint16_t, 7>> Codes(const std::vector<TPackedVertex>& vertices) {
  std::vector<std::array<std::uint16_t, 7>> codes;
  for (const auto& v : vertices) codes.push_back({v.PX, v.PY, v.PZ, v.PU, v.PV, v.Aux0, v.Aux1});
  return codes;
}

// The counts, names, face groups and triangles: what a file that carries
// the faces keeps, group values aside.
void ExpectFacesKept(const TContents& packed, const TContents& original) {
  EXPECT_EQ(packed.TextureCount, original.TextureCount);
  EXPECT_EQ(packed.IndexCount, original.IndexCount);
  EXPECT_EQ(RecordBytes(packed.Materials), RecordBytes(original.Materials));
  EXPECT_EQ(GroupValues(packed.Groups, false), GroupValues(original.Groups, false));
  EXPECT_EQ(packed.Indices, original.Indices);
}

// Every coordinate within one code's step of the original's.
void ExpectCoordinatesClose(const TContents& packed, const TContents& original) {
  // Must stop here on a mismatch: the loop below indexes both lists by the size of packed's.
  ASSERT_EQ(packed.Vertices.size(), original.Vertices.size());
  // One step is twice the scale's magnitude over 65535; a scale of 3.5 allows 7 / 65535, about
  // 0.000107. Without fabs a negative scale would give a negative bound, which no difference can
  // meet.
  const float steps[] = {std::fabs(original.Scale.X) * 2 / 65535, std::fabs(original.Scale.Y) * 2 / 65535,
                         std::fabs(original.Scale.Z) * 2 / 65535, kTextureRange * 2 / 65535, kTextureRange * 2 / 65535};
  for (std::size_t k = 0; k < packed.Vertices.size(); ++k) {
    // Each side is unpacked with its own file's scale. The two scales may differ after packing, so
    // the values are comparable where the raw codes are not.
    const TMeshVertex a = UnpackVertex(packed.Vertices[k], packed.Scale),
                      b = UnpackVertex(original.Vertices[k], original.Scale);
    const float pairs[][2] = {{a.X, b.X}, {a.Y, b.Y}, {a.Z, b.Z}, {a.U, b.U}, {a.V, b.V}};
    for (int axis = 0; axis < 5; ++axis)
      ASSERT_LE(std::fabs(pairs[axis][0] - pairs[axis][1]), steps[axis]) << "vertex " << k << " axis " << axis;
  }
}

void ExpectEverythingKept(const TContents& packed, const TContents& original) {
  ExpectFacesKept(packed, original);
  EXPECT_EQ(packed.VertexCount, original.VertexCount);
  EXPECT_EQ(GroupValues(packed.Groups, true), GroupValues(original.Groups, true));
  // Compared as bytes, so 0 and -0 count as different, which == on floats would let through.
  EXPECT_EQ(std::memcmp(&packed.Scale, &original.Scale, sizeof(TScale)), 0);
  EXPECT_EQ(Codes(packed.Vertices), Codes(original.Vertices));
}

// An OBJ's lines other than its coordinates: its faces, material switches
// and names.
std::string FaceLinesOf(const std::string& objText) {
  std::string kept;
  std::size_t start = 0;
  while (start < objText.size()) {
    // A last line without a line feed makes find return npos; min turns that into the text's size,
    // so the line is still kept and the next start ends the loop.
    const std::size_t end = std::min(objText.find('\n', start), objText.size());
    const std::string_view line = std::string_view(objText).substr(start, end - start);
    // The space belongs to the prefix: "v " alone would not match a "vt " line, and lines such as
    // "vn " stay in the result.
    if (!line.starts_with("v ") && !line.starts_with("vt ")) (kept += line) += '\n';
    start = end + 1;
  }
  return kept;
}

struct TRoundTripCase {
  const char* name;
  std::string model;
};

std::vector<TRoundTripCase> RoundTripCases() {
  const std::vector<std::uint16_t> twoTriangles = {0, 1, 2, 2, 1, 3};
  // 65535 is the highest index 16 bits can hold, so this list is valid only for a model with all
  // 65536 vertices.
  std::vector<std::uint16_t> reachingTheLast = {0, 1, 2, 65535, 65534, 3};
  // Each row holds something a conversion could easily lose. Merging materials by name would join
  // the two "hull" groups, and dropping unused ones would lose the empty name with its 0 faces.
  // 0xFFFFFFFF does not survive a pass through a float or a signed 32-bit number. A scale of 0
  // puts no distance between codes, so the coordinates alone could not give them back.
  return {
      {"duplicate and empty names", ModelFileBuilder()
                                        .Material("hull", {0, 0, 1, 0, 0})
                                        .Material("hull", {0, 1, 1, 0, 0})
                                        .Material("", {0, 2, 0, 0, 0})
                                        .Indices(twoTriangles)
                                        .Vertices(SpanningVertices(4))
                                        .Build()},
      {"group values", ModelFileBuilder()
                           .Material("deck", {7, 0, 2, 0xFFFFFFFF, 42})
                           .Indices(twoTriangles)
                           .Vertices(SpanningVertices(4))
                           .Build()},
      {"Aux bytes", ModelFileBuilder()
                        .Material("sail", {0, 0, 2, 0, 0})
                        .Indices(twoTriangles)
                        .Vertices(SpanningVertices(4, 3, 91))
                        .Build()},
      {"zero and negative scales", ModelFileBuilder()
                                       .Scale(0, -2.5f, 1e-3f)
                                       .Material("mast", {0, 0, 2, 0, 0})
                                       .Indices(twoTriangles)
                                       .Vertices(SpanningVertices(4))
                                       .Build()},
      {"65,536 vertices", ModelFileBuilder()
                              .Material("big", {0, 0, 2, 0, 0})
                              .Indices(reachingTheLast)
                              .Vertices(SpanningVertices(65536))
                              .Build()},
      {"no triangles", ModelFileBuilder().Material("empty", {0, 0, 0, 0, 0}).Vertices(SpanningVertices(2)).Build()},
  };
}

TEST(RoundTrip, ThroughGlbEveryValueComesBack) {
  for (const auto& row : RoundTripCases()) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    WriteBytes(dir.File("ship.vk0"), row.model);
    ASSERT_EQ(RunObj({"-q", "--format", "glb", dir.File("ship.vk0")}).status, 0);
    // Without -o the model file would be named ship.vk0 and replace the original that the
    // comparison below still reads.
    const auto pack = RunPack({"-q", "-o", dir.File("back.vk0"), dir.File("ship.glb")});
    ASSERT_EQ(pack.status, 0) << pack.err;

    const TContents packed = ContentsOf(dir.File("back.vk0")), original = ContentsOf(dir.File("ship.vk0"));
    ExpectEverythingKept(packed, original);
    ExpectTheSameBytesEverywhere(dir.File("ship.glb"), dir.File("back.vk0"));
  }
}

TEST(RoundTrip, ThroughObjTheMeshComesBackAndASecondCycleChangesNothing) {
  TempDir dir;
  // The chain is ship.vk0, a.obj, a.vk0, b.obj, b.vk0, each made from the one before. The group
  // values and Aux bytes are nonzero here although an OBJ cannot hold them, so the checks below
  // leave them out. The indices first mention the vertices in the order 0 to 6, so numbering them
  // by first use also keeps their order, which the vertex by vertex comparison needs.
  WriteBytes(dir.File("ship.vk0"), ModelFileBuilder()
                                       .Scale(3.5f, -0.25f, 100)
                                       .Material("hull", {9, 0, 1, 8, 7})
                                       .Material("deck", {0, 1, 2, 0, 0})
                                       .Material("sail", {0, 3, 1, 0, 0})
                                       .Indices({0, 1, 2, 3, 4, 5, 5, 4, 6, 6, 2, 0})
                                       .Vertices(SpanningVertices(7, 5, 6))
                                       .Build());
  ASSERT_EQ(RunObj({"-q", dir.File("ship.vk0"), "-o", dir.File("a.obj")}).status, 0);
  ASSERT_EQ(RunPack({"-q", dir.File("a.obj")}).status, 0);
  ASSERT_EQ(RunObj({"-q", dir.File("a.vk0"), "-o", dir.File("b.obj")}).status, 0);
  // b.obj is made from a.vk0 alone, so equal lines show that packing kept the faces and material
  // switches of a.obj. Coordinate lines are left out because they may move by up to a step.
  EXPECT_EQ(FaceLinesOf(ReadBytes(dir.File("b.obj"))), FaceLinesOf(ReadBytes(dir.File("a.obj"))));
  ExpectCoordinatesClose(ContentsOf(dir.File("a.vk0")), ContentsOf(dir.File("ship.vk0")));

  ASSERT_EQ(RunPack({"-q", dir.File("b.obj")}).status, 0);
  // Rounding may change coordinates in the first cycle only. A drift that went on with every cycle
  // would show here as different bytes.
  EXPECT_EQ(ReadBytes(dir.File("b.vk0")), ReadBytes(dir.File("a.vk0")));
}

} // namespace
} // namespace vk0::test

/*
 * Checks packing a loose model into file form and writing it out, by comparing what comes back
 * with what went in. Each round-trip row is built as file bytes, read, unpacked into a loose
 * model, packed, written and read again; the packed and the reread model are both held against the
 * first read. Two further tables pin scales, codes and error messages for hand-made models. Random
 * content comes from fixed seeds, so a failing row can be run again unchanged.
 */
#include "model/model_writer.h"

#include "errors/pack_errors.h"
#include "model/reader.h"
#include "model/unpack.h"
#include "support/model_builder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace vk0 {
namespace {

// Comparing bits tells +0 from -0 and lets a NaN equal itself, which == on floats does not.
std::uint32_t BitsOf(float value) { return std::bit_cast<std::uint32_t>(value); }

// count vertices of random codes and bytes, the first at the low ends of
// every range and the second at the high ends.
std::vector<TPackedVertex> RandomVertices(std::size_t count, unsigned seed) {
  std::mt19937 random(seed);
  // Draws are unsigned ints because the standard distribution is not defined for 8-bit types; the
  // bounds make the later narrowing lossless.
  std::uniform_int_distribution<unsigned> code(0, 65535), byte(0, 255);
  std::vector<TPackedVertex> vertices(count);
  for (TPackedVertex& v : vertices) {
    // Braces fix the evaluation order from left to right, so the draws go to the fields in a
    // settled order.
    v = {static_cast<std::uint16_t>(code(random)), static_cast<std::uint16_t>(code(random)),
         static_cast<std::uint16_t>(code(random)), static_cast<std::uint16_t>(code(random)),
         static_cast<std::uint16_t>(code(random)), static_cast<std::uint8_t>(byte(random)),
         static_cast<std::uint8_t>(byte(random))};
  }
  // Set after the fill, so the end codes take the place of two random vertices without shifting
  // the draws of the others.
  if (count > 0) vertices[0] = {0, 0, 0, 0, 0, 0, 0};
  if (count > 1) vertices[1] = {65535, 65535, 65535, 65535, 65535, 255, 255};
  return vertices;
}

// vertexCount must lie between 1 and 65536: at 0 the bound vertexCount - 1 wraps round, and above
// 65536 the narrowing would fold high indices onto low ones. The first two indices are forced to
// the lowest and highest vertex, so both ends are met however few are drawn.
std::vector<std::uint16_t> RandomIndices(std::size_t count, std::size_t vertexCount, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<std::size_t> vertex(0, vertexCount - 1);
  std::vector<std::uint16_t> indices(count);
  for (auto& index : indices) index = static_cast<std::uint16_t>(vertex(random));
  if (count > 1) indices[0] = 0, indices[1] = static_cast<std::uint16_t>(vertexCount - 1);
  return indices;
}

// Goes through a real file, with an empty observer because these tests do not look at header
// reports. A failing read throws out of here and so fails the calling test.
TModelFile ReadBack(const std::string& bytes) {
  test::TempDir dir;
  const std::string path = dir.File("model.vk0");
  test::WriteBytes(path, bytes);
  return ReadModelFile(path, {});
}

// Appends each piece in the order the callback receives it, so the string is a readable file only
// if the pieces arrive in file order, whatever the thread count.
std::string Written(const TModelFile& model, unsigned threads = 4) {
  std::string bytes;
  WriteModelFile(
      model,
      [&bytes](const std::uint8_t* data, std::size_t count) {
        bytes.append(reinterpret_cast<const char*>(data), count);
      },
      threads);
  return bytes;
}

// The model as an editor would get it from the file: every vertex unpacked,
// the scale carried, and the codes when carryCodes.
TLooseModel LooseModel(const TModelFile& file, bool carryCodes) {
  TLooseModel loose;
  for (const TPackedVertex& packed : file.PackedVertices) {
    const TMeshVertex v = UnpackVertex(packed, file.Header.Scale);
    // Aux0 and Aux1 come straight from the packed record; the coordinates are the floats
    // UnpackVertex makes from the codes.
    loose.Vertices.push_back({v.X, v.Y, v.Z, v.U, v.V, packed.Aux0, packed.Aux1});
  }
  loose.Indices.assign(file.Mesh.Indices.begin(), file.Mesh.Indices.end());
  loose.Materials.assign(file.Mesh.Materials.begin(), file.Mesh.Materials.end());
  loose.Groups.assign(file.Mesh.Groups.begin(), file.Mesh.Groups.end());
  loose.Scale = file.Header.Scale;
  // Left empty, the list makes PackModel find each code from the floats alone; filled, it must
  // hold one record per vertex.
  if (carryCodes) loose.CarriedCodes.assign(file.PackedVertices.begin(), file.PackedVertices.end());
  return loose;
}

// The empty test comes first because memcmp must not be given a null pointer, even for zero bytes.
// Comparing whole records also covers name bytes past a material's stated length.
template <class T> bool SameBytes(const TZeroedArray<T>& a, const TZeroedArray<T>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

// The two pack sizes are left out, since compressing the same content again may give packs of
// other lengths. Scales are compared as bits because some rows use NaN or signed zeros.
void ExpectSameModel(const TModelFile& expected, const TModelFile& actual) {
  EXPECT_EQ(actual.Header.TextureCount, expected.Header.TextureCount);
  EXPECT_EQ(actual.Header.IndexCount, expected.Header.IndexCount);
  EXPECT_EQ(actual.Header.VertexCount, expected.Header.VertexCount);
  EXPECT_EQ(BitsOf(actual.Header.Scale.X), BitsOf(expected.Header.Scale.X));
  EXPECT_EQ(BitsOf(actual.Header.Scale.Y), BitsOf(expected.Header.Scale.Y));
  EXPECT_EQ(BitsOf(actual.Header.Scale.Z), BitsOf(expected.Header.Scale.Z));
  EXPECT_TRUE(SameBytes(actual.Mesh.Materials, expected.Mesh.Materials));
  EXPECT_TRUE(SameBytes(actual.Mesh.Groups, expected.Mesh.Groups));
  EXPECT_TRUE(SameBytes(actual.Mesh.Indices, expected.Mesh.Indices));
  EXPECT_TRUE(SameBytes(actual.PackedVertices, expected.PackedVertices));
  // The filled counts are held against the full array sizes, so a pack that inflates to too few
  // records fails here even if the missing ones would be zero anyway.
  EXPECT_EQ(actual.Mesh.IndicesFilled, expected.Mesh.Indices.size());
  EXPECT_EQ(actual.PackedVerticesFilled, expected.PackedVertices.size());
}

struct TRoundTripRow {
  const char* name;
  test::ModelFileBuilder file;
  bool distinctCodes; // every code of every axis gives a float of its own
};

std::vector<TRoundTripRow> RoundTripRows() {
  std::vector<TRoundTripRow> rows;
  // The last material states length 200, more than the 50 name bytes of a record, and holds a zero
  // byte, hence the explicit string length. Both must come through the round trip unchanged.
  rows.push_back({"records as they are",
                  test::ModelFileBuilder()
                      .Scale(12.5f, 3.75f, -2.0f)
                      .Material("stone.png", {1, 0, 2, 3, 4})
                      .Material("stone.png", {5, 6, 7, 8, 9}) // the same name twice
                      .Material("")
                      .RawMaterial(200, std::string("beyond\0its\xFF length", 17), {0xFFFFFFFF, 1, 0, 0x80000000, 7})
                      .Vertices(RandomVertices(40, 1))
                      .Indices(RandomIndices(60, 40, 2)),
                  true});
  rows.push_back({"negative scales",
                  test::ModelFileBuilder()
                      .Scale(-2.0f, -0.001f, -300.0f)
                      .Vertices(RandomVertices(30, 3))
                      .Indices(RandomIndices(30, 30, 4)),
                  true});
  // Neighbouring codes stay apart even at 1e-30: their distance is 2e-30 / 65535, about 3e-35,
  // still within the normal floats.
  rows.push_back({"tiny and huge scales",
                  test::ModelFileBuilder()
                      .Scale(1e-30f, 3e38f, 1.0f)
                      .Vertices(RandomVertices(30, 5))
                      .Indices(RandomIndices(9, 30, 6)),
                  true});
  // A zero carries no more than its sign, so the nearest code is 0 or 32768 and random codes
  // survive only when carried.
  rows.push_back({"zero scales", // every code gives a zero of one sign or the other
                  test::ModelFileBuilder()
                      .ScaleBits(0, 0x80000000, 0)
                      .Vertices(RandomVertices(30, 7))
                      .Indices(RandomIndices(9, 30, 8)),
                  false});
  // 0x80000007 is minus seven of the smallest float steps, so the 65536 codes of Y share at most
  // 15 numbers and a float cannot tell which code it came from.
  rows.push_back({"subnormal scales", // many codes give one float
                  test::ModelFileBuilder()
                      .ScaleBits(0x00012345, 0x80000007, 0x007FFFFF)
                      .Vertices(RandomVertices(30, 9))
                      .Indices(RandomIndices(9, 30, 10)),
                  false});
  // The most vertices a model file can hold. Index 65535 is also the largest 16-bit value, so a
  // count or index squeezed into too few bits would show here.
  rows.push_back({"65,536 vertices",
                  test::ModelFileBuilder()
                      .Scale(1.0f, 100.0f, 0.25f)
                      .Material("m")
                      .Vertices(RandomVertices(65536, 11))
                      .Indices(RandomIndices(3000, 65536, 12)),
                  true});
  rows.push_back({"no triangles", test::ModelFileBuilder().Scale(4, 5, 6).Vertices(RandomVertices(5, 13)), true});
  // With no vertex to reach, any carried scale stands, even one that is not a number.
  rows.push_back({"nothing at all", test::ModelFileBuilder().ScaleBits(0x7FC00001, 0x7F800000, 0xFF800000), true});
  return rows;
}

// A file read, turned into a loose model and packed back reads again as
// the same file: every header value but the pack sizes, every record,
// index and code. Codes carried always come back; where every code gives a
// float of its own, the nearest codes are the very codes too.
TEST(ModelWriterTest, ReadModelsPackBackToTheSameFile) {
  for (const TRoundTripRow& row : RoundTripRows()) {
    const TModelFile original = ReadBack(row.file.Build());
    for (const bool carryCodes : {true, false}) {
      // Where several codes share a float, the nearest one found need not be the original, so
      // these rows run with carried codes alone.
      if (!carryCodes && !row.distinctCodes) continue;
      SCOPED_TRACE(std::string(row.name) + (carryCodes ? ", codes carried" : ", nearest codes"));
      const TModelFile packed = PackModel(LooseModel(original, carryCodes));
      // Comparing before anything is written separates a fault in PackModel from one in
      // WriteModelFile.
      ExpectSameModel(original, packed);
      const std::string bytes = Written(packed);
      EXPECT_EQ(Written(packed, 1), bytes) << "the bytes depend on the threads";
      const TModelFile reread = ReadBack(bytes);
      ExpectSameModel(original, reread);
      // Nothing after the packs, and no pack more than 0.5% larger than
      // zlib's best makes it.
      const std::size_t tables = 71 * static_cast<std::size_t>(original.Header.TextureCount);
      // The header takes 32 bytes: five 4-byte integers and three floats. Each material adds 71, a
      // 51-byte name record and a group of five 4-byte values, so the first row with its four
      // materials has 32 + 284 = 316 bytes before the packs.
      EXPECT_EQ(bytes.size(), 32 + tables + static_cast<std::size_t>(reread.Header.IndexPackSize) +
                                  static_cast<std::size_t>(reread.Header.VertexPackSize));
      const std::vector<std::uint16_t> indices(original.Mesh.Indices.begin(), original.Mesh.Indices.end());
      const std::vector<TPackedVertex> vertices(original.PackedVertices.begin(), original.PackedVertices.end());
      // 200 * size <= 201 * best means size <= 1.005 * best, without a rounded quotient. If zlib
      // makes 1000 bytes, 1005 pass and 1006 fail; below 200 bytes the allowance is less than one
      // byte, so the pack may not be larger at all.
      EXPECT_LE(200.0 * reread.Header.IndexPackSize, 201.0 * test::ZlibCompress(test::IndexBytes(indices), 9).size());
      EXPECT_LE(200.0 * reread.Header.VertexPackSize,
                201.0 * test::ZlibCompress(test::PackedVertexBytes(vertices), 9).size());
    }
  }
}

TLooseVertex Vertex(float x, float y, float z, float u = 0, float v = 0) { return {x, y, z, u, v, 0, 0}; }

// The scale derived or carried, and the codes nearest or carried, for
// models an editor made.
TEST(ModelWriterTest, ScalesAndCodesOfEditedModels) {
  struct Row {
    const char* name;
    TLooseModel model;
    std::uint32_t scaleBits[3];
    // Expected codes; the last two values of each record are there to complete it and are not
    // compared.
    std::vector<TPackedVertex> codes;
  };
  // A code is the nearest to (value / scale + 1) / 2 * 65535. In the first row X 1.5 at scale 3
  // gives 49151.25, so 49151, and U 0 falls halfway between 32767 and 32768 and takes the lower.
  // In the second row the carried X scale 1 cannot reach 2 and becomes 2, while Z keeps -1, whose
  // sign turns the codes round: -1 becomes 65535.
  const Row rows[] = {
      {"no scale carried: the largest absolute coordinate of each axis",
       {{Vertex(-3, 0.0f, 2, 128, -128), Vertex(1.5f, -0.0f, -1, 0, 64)}, {}, {}, {}, {}, {}},
       {0x40400000, 0x00000000, 0x40000000}, // 3, +0, 2
       {{0, 32768, 65535, 65535, 0, 0, 0}, {49151, 0, 16384, 32767, 49151, 0, 0}}},
      {"a carried scale that does not reach a coordinate gives way on its axis",
       {{Vertex(2, 0.5f, -1), Vertex(-1, -0.5f, 0.25f)}, {}, {}, {}, TScale{1, 1, -1}, {}},
       {0x40000000, 0x3F800000, 0xBF800000}, // 2, 1, -1
       {{65535, 49151, 65535, 32767, 32767, 0, 0}, {16384, 16384, 24576, 32767, 32767, 0, 0}}},
      {"a carried code stands only where it gives the coordinate exactly",
       {{Vertex(-0.0f, 0.0f, -0.0f)}, {}, {}, {}, TScale{0, 0, 0}, {{5, 5, 40000, 7, 32767, 0, 0}}},
       {0, 0, 0},
       {{5, 32768, 0, 32767, 32767, 0, 0}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // In the last row the scale is +0, where codes below 32768 give -0 and the others +0. X is -0,
    // so its carried 5 stands; Y is +0, so 5 gives way to 32768; Z is -0, so 40000 gives way to 0.
    const TModelFile packed = PackModel(row.model);
    EXPECT_EQ(BitsOf(packed.Header.Scale.X), row.scaleBits[0]);
    EXPECT_EQ(BitsOf(packed.Header.Scale.Y), row.scaleBits[1]);
    EXPECT_EQ(BitsOf(packed.Header.Scale.Z), row.scaleBits[2]);
    // Stops the test on a size mismatch, since the loop below indexes both lists by the expected
    // count.
    ASSERT_EQ(packed.PackedVertices.size(), row.codes.size());
    for (std::size_t n = 0; n < row.codes.size(); ++n) {
      const TPackedVertex& a = packed.PackedVertices[n];
      const TPackedVertex& e = row.codes[n];
      // The outer parentheses keep the commas inside the braces from splitting the macro's
      // arguments. Widening to int makes a failure print plain numbers.
      EXPECT_EQ((std::vector<int>{a.PX, a.PY, a.PZ, a.PU, a.PV}), (std::vector<int>{e.PX, e.PY, e.PZ, e.PU, e.PV}))
          << "vertex " << n;
    }
  }
}

TEST(ModelWriterTest, ModelsAFileCannotHold) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), infinity = std::numeric_limits<float>::infinity();
  const auto withVertices = [](std::vector<TLooseVertex> vertices) {
    TLooseModel model;
    model.Vertices = std::move(vertices);
    return model;
  };
  // Index 3 is the first value past three vertices, and it stands at position 5 so that the
  // message must name both the position and the value.
  TLooseModel outOfRange = withVertices({Vertex(0, 0, 0), Vertex(1, 1, 1), Vertex(2, 2, 2)});
  outOfRange.Indices = {0, 1, 2, 2, 1, 3};
  TLooseModel groupless = withVertices({});
  groupless.Materials.resize(2);
  groupless.Groups.resize(1);
  // One code for two vertices. An empty list would mean that no codes are carried, so a mismatch
  // needs at least one.
  TLooseModel fewCodes = withVertices({Vertex(0, 0, 0), Vertex(1, 1, 1)});
  fewCodes.CarriedCodes.resize(1);
  struct Row {
    TLooseModel model;
    const char* message;
  };
  // Limits are tested from both sides: 128.00002f is the next float above 128, and vertex 0 of
  // that row holds exactly 128 and -128, which pass, since the message names vertex 1. The
  // infinite V shows that the test for finite numbers is made before the one for the range.
  const Row rows[] = {
      {withVertices(std::vector<TLooseVertex>(65537)),
       "Cannot write model file: the model has 65537 vertices, more than the 65536 a model file can hold"},
      {withVertices({Vertex(0, 0, 0), Vertex(1, 1, 1), Vertex(0, nan, 0)}),
       "Cannot write model file: vertex 2 has a coordinate that is not a finite number"},
      {withVertices({Vertex(0, 0, 0, 0, -infinity)}),
       "Cannot write model file: vertex 0 has a coordinate that is not a finite number"},
      {withVertices({Vertex(0, 0, 0, 128, -128), Vertex(0, 0, 0, 128.00002f, 0)}),
       "Cannot write model file: vertex 1 has a texture coordinate outside -128 to 128"},
      {withVertices({Vertex(0, 0, 0, 0, -129)}),
       "Cannot write model file: vertex 0 has a texture coordinate outside -128 to 128"},
      {outOfRange, "Cannot write model file: index 5 refers to vertex 3, but the model has 3 vertices"},
      {groupless, "Cannot write model file: the model has 2 material records but 1 face groups"},
      {fewCodes, "Cannot write model file: the model carries codes for 1 vertices but has 2 vertices"},
  };
  for (const Row& row : rows) {
    try {
      // The result is dropped because a throw is expected; reaching the next line is itself the
      // failure. An exception of another type is not caught below and fails the test too.
      PackModel(row.model);
      ADD_FAILURE() << "no error, expected: " << row.message;
    } catch (const EPackError& error) {
      EXPECT_STREQ(error.what(), row.message);
    }
  }
}

} // namespace
} // namespace vk0

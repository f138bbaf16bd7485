// Whole models through the GLB and back: vk0obj's run writes the GLB, the
// glTF reader reads it, and packing writes a model file again, which must
// hold the same model, value for value (the packs' sizes aside). GLBs
// edited elsewhere keep what still fits, and say how much that was.
#include "conversion/convert_model.h"
#include "conversion/decimal_symbol.h"
#include "conversion/log_lines.h"
#include "errors/import_errors.h"
#include "import/gltf_reader.h"
#include "io/memory_source.h"
#include "model/model_writer.h"
#include "model/reader.h"
#include "support/model_builder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <bit>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace vk0 {
namespace {

using nlohmann::json;
using test::ModelFileBuilder;
using test::TempDir;

// Each test describes a model with a builder, and ThroughGlb takes it to GLB and back, giving the
// file as first read, the file that came back, the reader's tally of what it kept and its
// warnings. Small converters turn names, groups, codes, indices and scale into plain vectors and
// arrays, so that whole models compare with EXPECT_EQ. An optional edit changes the GLB's JSON
// between writing and reading, standing for another program's changes. The conversion's own log is
// dropped, because the tests judge the models and the tally.
class TQuietLog : public TConversionLog {
public:
  void AppendLog(const std::string&) override {}
};

// Copies with memcpy because the offset need not be aligned for a 32-bit read. The bytes are taken
// in the machine's own order, which must be little-endian to match a GLB. The caller makes sure
// that four bytes exist at the offset.
std::uint32_t U32(const std::string& bytes, std::size_t at) {
  std::uint32_t value;
  std::memcpy(&value, bytes.data() + at, 4);
  return value;
}

// Rewrites the GLB at path with its JSON changed by edit, the binary chunk kept.
void EditGlbJson(const std::string& path, const std::function<void(json&)>& edit) {
  const std::string file = test::ReadBytes(path);
  // A GLB opens with a 12-byte header, then the JSON chunk's length at 12 and its type at 16, so
  // the JSON text itself starts at 20.
  const std::uint32_t jsonLength = U32(file, 12);
  json gltf = json::parse(file.substr(20, jsonLength));
  edit(gltf);
  std::string text = gltf.dump();
  // Chunks must end on a multiple of four bytes, and JSON is padded with spaces so that it still
  // parses: 101 characters become (101 + 3) / 4 * 4 = 104.
  text.resize((text.size() + 3) / 4 * 4, ' ');
  // What follows the JSON already begins with its own chunk header, so it is moved as it stands.
  // Offsets inside the binary chunk count from that chunk's start and stay right when the JSON
  // grows or shrinks.
  const std::string binary = file.substr(20 + jsonLength);
  std::string edited(20, '\0');
  // Both lengths are worked out after the padding: the total covers these 20 bytes, the padded
  // JSON and the rest, while the JSON chunk's length covers its text alone.
  const std::uint32_t header[5] = {0x46546C67, 2, static_cast<std::uint32_t>(20 + text.size() + binary.size()),
                                   static_cast<std::uint32_t>(text.size()), 0x4E4F534A};
  std::memcpy(edited.data(), header, sizeof header);
  test::WriteBytes(path, edited + text + binary);
}

// Source is read from the model file on disk rather than taken from the builder, so both sides of
// a comparison have been through the model reader.
struct TThroughGlb {
  TModelFile Source, Back;
  TKeptFromFile Kept;
  std::vector<std::string> Warnings;
};

// The model file built, converted to GLB by vk0obj's run, the GLB edited
// (when edit is given), read back, packed and written, and read again.
TThroughGlb ThroughGlb(const ModelFileBuilder& builder, const std::function<void(json&)>& edit = {}) {
  TempDir dir;
  const std::string source = dir.File("model.vk0"), target = dir.File("model.glb");
  test::WriteBytes(source, builder.Build());
  TConversionOptions options;
  options.Format = TOutputFormat::Glb;
  TQuietLog log;
  TDecimalSymbol symbol(kFileDecimalPoint);
  ConvertModel(source, target, log, symbol, options);
  // The edit has to fall between the conversion, which creates the target, and the glTF reader
  // below, which opens it.
  if (edit) EditGlbJson(target, edit);
  TThroughGlb trip;
  trip.Source = ReadModelFile(source, {});
  // The callback holds a reference to trip, so trip must be declared before it and outlive the
  // read that calls it.
  const TImportWarning warn = [&trip](const std::string& line) { trip.Warnings.push_back(line); };
  const TModelFile packed = PackModel(ReadGltfModel(target, warn, &trip.Kept));
  // The packed model is written into memory and read again, so Back also shows what the model
  // writer does, not just what packing returned.
  std::vector<std::uint8_t> bytes;
  WriteModelFile(
      packed, [&bytes](const std::uint8_t* data, std::size_t count) { bytes.insert(bytes.end(), data, data + count); });
  TMemorySource back(bytes);
  trip.Back = ReadModel(back, {});
  return trip;
}

std::vector<std::string> Names(const TZeroedArray<TMaterialName>& records) {
  std::vector<std::string> names;
  for (const TMaterialName& record : records) names.emplace_back(record.Text());
  return names;
}

using TGroupValues = std::array<std::uint32_t, 5>;
// The five numbers stand in the order the builder's Material takes them, so an expected group can
// be written like the one it came from.
std::vector<TGroupValues> GroupValues(const TZeroedArray<TFaceGroup>& groups) {
  std::vector<TGroupValues> values;
  for (const TFaceGroup& g : groups) values.push_back({g.Value0, g.FirstFace, g.FaceCount, g.Value3, g.Value4});
  return values;
}

using TCodes = std::array<std::uint16_t, 7>;
// Positions 0 to 4 are the packed coordinates and 5 and 6 the Aux bytes, widened to 16 bits to
// share one array. Tests below pick out 0, 5 and 6 by number, so the order must not change.
std::vector<TCodes> Codes(const TModelFile& model) {
  std::vector<TCodes> codes;
  for (const TPackedVertex& v : model.PackedVertices) codes.push_back({v.PX, v.PY, v.PZ, v.PU, v.PV, v.Aux0, v.Aux1});
  return codes;
}

std::vector<std::uint16_t> Indices(const TModelFile& model) {
  return {model.Mesh.Indices.begin(), model.Mesh.Indices.end()};
}

// Comparing bits rather than floats lets a NaN equal itself, payload and sign included, and tells
// -0 from 0, which a float comparison would call equal.
std::array<std::uint32_t, 3> ScaleBits(const TScale& scale) {
  return std::bit_cast<std::array<std::uint32_t, 3>>(scale);
}

// Every value of the model file but the packs' sizes.
void ExpectSameModel(const TModelFile& back, const TModelFile& source) {
  EXPECT_EQ(back.Header.TextureCount, source.Header.TextureCount);
  EXPECT_EQ(back.Header.IndexCount, source.Header.IndexCount);
  EXPECT_EQ(back.Header.VertexCount, source.Header.VertexCount);
  EXPECT_EQ(ScaleBits(back.Header.Scale), ScaleBits(source.Header.Scale));
  EXPECT_EQ(Names(back.Mesh.Materials), Names(source.Mesh.Materials));
  EXPECT_EQ(GroupValues(back.Mesh.Groups), GroupValues(source.Mesh.Groups));
  EXPECT_EQ(Indices(back), Indices(source));
  // The sizes are asserted first because the loop indexes both vectors. The loop asserts too, so a
  // broken model of 65,536 vertices reports its first differing vertex and stops. A failed
  // assertion leaves this function only, and the caller goes on with its other checks.
  const std::vector<TCodes> backCodes = Codes(back), sourceCodes = Codes(source);
  ASSERT_EQ(backCodes.size(), sourceCodes.size());
  for (std::size_t i = 0; i < backCodes.size(); ++i) ASSERT_EQ(backCodes[i], sourceCodes[i]) << "vertex " << i;
}

// Codes spread over the range, both ends and the middle included, and
// every Aux byte value.
std::vector<TPackedVertex> SpreadVertices(std::size_t count) {
  // The i % 3 term throws neighbouring vertices far apart even where the factor is small. For
  // vertex 1, PX is (40503 + 32767) % 65536 = 7734 and PY is 1 + 32767 = 32768. Aux0 counts up
  // while Aux1 counts down from 255, so swapped bytes would show.
  std::vector<TPackedVertex> vertices;
  for (std::size_t i = 0; i < count; ++i) {
    const auto code = [i](std::uint32_t factor) {
      return static_cast<std::uint16_t>((i * factor + (i % 3) * 32767) % 65536);
    };
    vertices.push_back({code(40503), code(1), code(65535), code(12345), code(777), static_cast<std::uint8_t>(i),
                        static_cast<std::uint8_t>(255 - i % 256)});
  }
  return vertices;
}

// Triangles over the vertices, corners in a varied order.
std::vector<std::uint16_t> SomeTriangles(std::size_t triangles, std::size_t vertexCount) {
  // The vertex count must not be zero, and up to 65,536 each remainder fits 16 bits. Over 12
  // vertices the corners run 0, 11, 10, 9 and so on, since 7919 % 12 is 11.
  std::vector<std::uint16_t> indices;
  for (std::size_t k = 0; k < 3 * triangles; ++k) indices.push_back(static_cast<std::uint16_t>(k * 7919 % vertexCount));
  return indices;
}

// Four triangles have 12 corners, so with the default 40 vertices many belong to no triangle. They
// must come back all the same, because the vertex counts and codes are compared in full.
ModelFileBuilder Spread(float x, float y, float z, std::size_t vertices = 40) {
  return ModelFileBuilder()
      .Scale(x, y, z)
      .Material("a.bmp", {0, 0, 4, 0, 0})
      .Indices(SomeTriangles(4, vertices))
      .Vertices(SpreadVertices(vertices));
}

// Takes the scale as raw bits, so that a NaN's payload and sign reach the file exactly as the case
// spells them.
ModelFileBuilder SpreadBits(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
  return Spread(1, 1, 1).ScaleBits(x, y, z);
}

// indexCount indices over 12 vertices: whole triangles and what is left
// after them, one group over the triangles.
ModelFileBuilder WithIndexCount(std::size_t indexCount) {
  std::vector<std::uint16_t> indices = SomeTriangles(4, 12);
  // Twelve indices are made and cut down, so the count should lie between 1 and 12: at 0 there is
  // no last element to set, and above 12 the resize would add zeros. With 11, three triangles
  // remain and the two indices after them are 3 and 11.
  indices.resize(indexCount);
  indices.back() = 11; // a leftover index unlike the zero it would become
  return ModelFileBuilder()
      .Material("a.bmp", {0, 0, static_cast<std::uint32_t>(indexCount / 3), 0, 0})
      .Indices(indices)
      .Vertices(SpreadVertices(12));
}

// One axis whose floats lose the codes is enough for every vertex's codes to be carried, hence
// CodesCarried is a single flag for the model. It stays false for the NaN scale without vertices,
// where there are no codes to carry.
TEST(GlbRoundTripTest, EveryModelComesBackValueForValue) {
  const std::string longName(50, 'n');
  const struct {
    const char* Name;
    ModelFileBuilder Builder;
    bool CodesCarried; // only where the floats cannot give them back
  } cases[] = {
      {"duplicate and empty names, groups with values, Aux bytes",
       ModelFileBuilder()
           .Scale(3.75f, -0.01f, 123456.7f)
           .Material("wood.bmp", {4294967295u, 1, 2, 7, 2147483648u})
           .Material("", {1, 3, 1, 0, 0})
           .Material("wood.bmp", {2, 4, 1, 3, 4})
           .Material("unused \xE9\x81.bmp", {5, 9, 0, 6, 7})
           .Indices(SomeTriangles(5, 30))
           .Vertices(SpreadVertices(30)),
       false},
      {"a length byte over 50 and bytes after the name",
       ModelFileBuilder()
           .RawMaterial(200, longName, {0, 0, 1, 0, 0})
           .RawMaterial(1, std::string("a\0junk", 6), {0, 1, 1, 0, 0})
           .Indices(SomeTriangles(2, 3))
           .Vertices(SpreadVertices(3)),
       false},
      {"two groups starting at the first triangle, and one past the last",
       ModelFileBuilder()
           .Material("a.bmp", {0, 0, 1, 0, 0})
           .Material("b.bmp", {0, 0, 2, 0, 0})
           .Material("c.bmp", {0, 99, 2, 0, 0})
           .Indices(SomeTriangles(3, 5))
           .Vertices(SpreadVertices(5)),
       false},
      {"a negative scale", Spread(-2.5f, -1e-3f, -7e10f), false},
      {"a zero scale on two axes, -0 on one", Spread(0.0f, -0.0f, 1.0f), true},
      {"the least normal scale: its codes still give floats of their own", Spread(0x1p-126f, 1, 1), false},
      {"a subnormal scale", Spread(1, 0x1p-140f, 1), true},
      {"65,536 vertices", Spread(1.5f, 2.5f, 3.5f, 65536), false},
      {"vertices and no triangles", ModelFileBuilder().Material("a.bmp", {3, 0, 0, 4, 5}).Vertices(SpreadVertices(9)),
       false},
      {"vertices and no triangles, a zero scale", ModelFileBuilder().Scale(0, 0, 0).Vertices(SpreadVertices(9)), true},
      {"nothing at all, a scale of NaN and infinity", ModelFileBuilder().ScaleBits(0x7FC00001, 0x7F800000, 0xFF800000),
       false},
      {"a scale of +infinity", SpreadBits(0x7F800000, 0x3F800000, 0x3F800000), true},
      {"a scale of -infinity", SpreadBits(0x3F800000, 0xFF800000, 0x3F800000), true},
      {"a NaN scale with a payload and its sign", SpreadBits(0x3F800000, 0x3F800000, 0xFFC01234), true},
      {"every axis not finite", SpreadBits(0x7FC00000, 0x7F800000, 0xFF800000), true},
      {"vertices and no triangles, a NaN scale",
       ModelFileBuilder().ScaleBits(0x7FC00000, 0, 0x3F800000).Vertices(SpreadVertices(9)), true},
      {"7 indices: one left after the triangles", WithIndexCount(7), false},
      {"10 indices: one left", WithIndexCount(10), false},
      {"11 indices: two left", WithIndexCount(11), false},
      {"2 indices: no triangle at all", WithIndexCount(2), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TThroughGlb trip = ThroughGlb(c.Builder);
    ExpectSameModel(trip.Back, trip.Source);
    const std::size_t vertices = trip.Source.PackedVertices.size();
    // The expected totals come from the source model, so the line matches only if the reader kept
    // every group's values and every vertex's Aux bytes. The codes are all or none.
    EXPECT_EQ(KeptFromFileLine("m.glb", trip.Kept),
              "Kept from \"m.glb\": the scale, " + std::to_string(trip.Source.Mesh.Groups.size()) + " of " +
                  std::to_string(trip.Source.Mesh.Groups.size()) + " groups' values, " + std::to_string(vertices) +
                  " of " + std::to_string(vertices) + " vertices' Aux bytes, " +
                  std::to_string(c.CodesCarried ? vertices : 0) + " of " + std::to_string(vertices) +
                  " vertices' codes");
    EXPECT_EQ(trip.Warnings, std::vector<std::string>{});
  }
}

// A GLB edited elsewhere: what an editor dropped is zero (or, for the
// scale and the codes, derived by packing), and the rest is kept.
TEST(GlbRoundTripTest, AnEditedGlbKeepsWhatStillFits) {
  const ModelFileBuilder model = ModelFileBuilder()
                                     .Scale(2, 2, 2)
                                     .Material("a.bmp", {11, 0, 2, 12, 13})
                                     .Material("b.bmp", {21, 2, 1, 22, 23})
                                     .Indices(SomeTriangles(3, 6))
                                     .Vertices(SpreadVertices(6));
  // Only the values that glTF has no place for are lost: the expected groups below still have
  // their first triangle and count, with zeros around them.
  const auto withoutExtras = [](json& gltf) {
    gltf["asset"].erase("extras");
    for (json& material : gltf["materials"]) material.erase("extras");
  };
  const auto withoutAux = [](json& gltf) {
    for (json& primitive : gltf["meshes"][0]["primitives"]) primitive["attributes"].erase("_AUX");
  };
  // Material b moved first: it keeps its values, though the triangle count
  // no longer matches and the groups follow the triangles.
  const auto reorderedWithATriangleLess = [](json& gltf) {
    // Primitives name their material by its position in the list, so after the swap each number is
    // turned over, 0 to 1 and 1 to 0, and every primitive keeps the material it had.
    std::swap(gltf["materials"][0], gltf["materials"][1]);
    // The check for the key matters because operator[] on a json that can be changed would add a
    // null entry, and reading that as an int throws.
    for (json& primitive : gltf["meshes"][0]["primitives"])
      if (primitive.contains("material")) primitive["material"] = 1 - primitive["material"].get<int>();
    json& lastIndices = gltf["accessors"][gltf["meshes"][0]["primitives"][1]["indices"].get<int>()];
    // The second primitive holds group b's single triangle, so its FaceCount goes from 1 to 0 in
    // the expected groups while its FirstFace stays 2.
    lastIndices["count"] = 0;
  };
  const struct {
    const char* Name;
    std::function<void(json&)> Edit;
    std::vector<TGroupValues> Groups;
    bool AuxKept;
    std::string Line;
  } cases[] = {
      {"extras stripped",
       withoutExtras,
       {{0, 0, 2, 0, 0}, {0, 2, 1, 0, 0}},
       true,
       "no scale, 0 of 2 groups' values, 6 of 6 vertices' Aux bytes, 0 of 6 vertices' codes"},
      {"_AUX dropped",
       withoutAux,
       {{11, 0, 2, 12, 13}, {21, 2, 1, 22, 23}},
       false,
       "the scale, 2 of 2 groups' values, 0 of 6 vertices' Aux bytes, 0 of 6 vertices' codes"},
      {"materials reordered, a triangle less",
       reorderedWithATriangleLess,
       {{11, 0, 2, 12, 13}, {21, 2, 0, 22, 23}},
       true,
       "the scale, 2 of 2 groups' values, 6 of 6 vertices' Aux bytes, 0 of 6 vertices' codes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TThroughGlb trip = ThroughGlb(model, c.Edit);
    EXPECT_EQ(KeptFromFileLine("m.glb", trip.Kept), "Kept from \"m.glb\": " + c.Line);
    EXPECT_EQ(GroupValues(trip.Back.Mesh.Groups), c.Groups);
    std::vector<TCodes> expected = Codes(trip.Source);
    // Dropped Aux bytes are expected back as zeros, with the five coordinate codes beside them
    // unchanged.
    for (TCodes& codes : expected)
      if (!c.AuxKept) codes[5] = codes[6] = 0;
    // With the scale 2 carried or derived alike, the codes come back.
    if (trip.Kept.Scale) {
      // No codes were carried in these cases, so a full match means that packing worked them out
      // again from the floats and the kept scale.
      EXPECT_EQ(Codes(trip.Back), expected);
    } else {
      // Without the kept scale packing chooses its own, and coordinate codes depend on it, so only
      // Aux0 is compared here.
      for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(Codes(trip.Back)[i][5], expected[i][5]) << i;
    }
  }
}

// Codes that the floats cannot give back come back only from the _CODES
// attribute: without it, a zero scale's vertices all pack to one code.
TEST(GlbRoundTripTest, WithoutCarriedCodesAZeroScaleLosesThem) {
  // Five vertices with an X scale of 0 all have the same X in the GLB, though their codes differ
  // in the source: 0 for vertex 0 and 7734 for vertex 1.
  const TThroughGlb trip = ThroughGlb(Spread(0, 1, 1, 5), [](json& gltf) {
    for (json& primitive : gltf["meshes"][0]["primitives"]) primitive["attributes"].erase("_CODES");
  });
  EXPECT_EQ(trip.Kept.CodesKept, 0u);
  std::vector<std::uint16_t> xCodes;
  for (const TCodes& codes : Codes(trip.Back)) xCodes.push_back(codes[0]);
  std::vector<std::uint16_t> sourceX;
  for (const TCodes& codes : Codes(trip.Source)) sourceX.push_back(codes[0]);
  // A difference is what is wanted here: it shows that the zero-scale cases of the round trip
  // above owe their X codes to the attribute and not to the floats.
  EXPECT_NE(xCodes, sourceX);
}

} // namespace
} // namespace vk0

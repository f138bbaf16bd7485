// Models written by vk0obj as OBJ (with and without its mtllib line) and
// as GLB, read back: the records, groups and indices as the model file
// has them, and the vertices as UnpackVertex gives them.
#include "conversion/convert_model.h"
#include "conversion/decimal_symbol.h"
#include "import/gltf_reader.h"
#include "import/obj_reader.h"
#include "model/reader.h"
#include "model/unpack.h"
#include "support/model_builder.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace vk0 {
namespace {

using test::ModelFileBuilder;
using test::TempDir;

class TQuietLog : public TConversionLog {
public:
  void AppendLog(const std::string&) override {}
};

enum class TFormat { Obj, ObjWithLibraryLine, Glb };

// The model file built, converted by vk0obj's run into the format, and read back.
struct TRoundTrip {
  TModelFile Source;
  TLooseModel Read;
  std::vector<std::string> Warnings;
};

TRoundTrip RoundTrip(const ModelFileBuilder& builder, TFormat format) {
  TempDir dir;
  const std::string source = dir.File("model.vk0");
  test::WriteBytes(source, builder.Build());
  TConversionOptions options;
  options.Format = format == TFormat::Glb ? TOutputFormat::Glb : TOutputFormat::Obj;
  options.NameLibraryInMesh = format == TFormat::ObjWithLibraryLine;
  const std::string target = dir.File(format == TFormat::Glb ? "model.glb" : "model.obj");
  TQuietLog log;
  TDecimalSymbol symbol(kFileDecimalPoint);
  ConvertModel(source, target, log, symbol, options);
  TRoundTrip trip;
  trip.Source = ReadModelFile(source, [](THeaderField, const TModelHeader&) {});
  const TImportWarning warn = [&trip](const std::string& line) { trip.Warnings.push_back(line); };
  trip.Read = format == TFormat::Glb ? ReadGltfModel(target, warn) : ReadObjModel(target, warn);
  return trip;
}

std::vector<std::string> Names(const std::vector<TMaterialName>& records) {
  std::vector<std::string> names;
  for (const TMaterialName& record : records) {
    names.emplace_back(record.Text());
    // Everything after the name is zero, as a packed record needs it.
    for (std::size_t i = record.Length; i < sizeof record.Chars; ++i) EXPECT_EQ(record.Chars[i], 0) << names.back();
  }
  return names;
}

struct TGroup {
  std::uint32_t FirstFace, FaceCount;
  bool operator==(const TGroup&) const = default;
};

std::vector<TGroup> Groups(const std::vector<TFaceGroup>& groups) {
  std::vector<TGroup> firstAndCount;
  for (const TFaceGroup& group : groups) {
    EXPECT_EQ(group.Value0 | group.Value3 | group.Value4, 0u);
    firstAndCount.push_back({group.FirstFace, group.FaceCount});
  }
  return firstAndCount;
}

// The vertex as the model file unpacks, and as the format brings it back:
// the OBJ's 15 digits keep every float; the GLB keeps V only as far as
// 1 + V rounded to float does (see GlbKeepsEveryTextureCode), and the Aux
// bytes, which the OBJ does not carry.
TLooseVertex Expected(const TModelFile& model, std::size_t i, TFormat format) {
  const TPackedVertex& packed = model.PackedVertices[i];
  const TMeshVertex unpacked = UnpackVertex(packed, model.Header.Scale);
  TLooseVertex vertex{unpacked.X, unpacked.Y, unpacked.Z, unpacked.U, unpacked.V, 0, 0};
  if (format == TFormat::Glb) {
    vertex.V = (1.0f + unpacked.V) - 1.0f;
    vertex.Aux0 = packed.Aux0, vertex.Aux1 = packed.Aux1;
  }
  return vertex;
}

void ExpectVertices(const TRoundTrip& trip, TFormat format) {
  ASSERT_EQ(trip.Read.Vertices.size(), trip.Source.PackedVertices.size());
  for (std::size_t i = 0; i < trip.Read.Vertices.size(); ++i) {
    const TLooseVertex expected = Expected(trip.Source, i, format), read = trip.Read.Vertices[i];
    SCOPED_TRACE("vertex " + std::to_string(i));
    // Bit for bit: with an ordinary scale no coordinate is zero, whose
    // sign the OBJ's "0" would not keep.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(read.X), std::bit_cast<std::uint32_t>(expected.X));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(read.Y), std::bit_cast<std::uint32_t>(expected.Y));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(read.Z), std::bit_cast<std::uint32_t>(expected.Z));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(read.U), std::bit_cast<std::uint32_t>(expected.U));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(read.V), std::bit_cast<std::uint32_t>(expected.V))
        << read.V << " " << expected.V;
    EXPECT_EQ(read.Aux0, expected.Aux0);
    EXPECT_EQ(read.Aux1, expected.Aux1);
  }
}

std::vector<std::uint32_t> SourceIndices(const TModelFile& model) {
  return {model.Mesh.Indices.begin(),
          model.Mesh.Indices.begin() + static_cast<std::ptrdiff_t>(model.Header.IndexCount)};
}

constexpr TFormat kFormats[] = {TFormat::Obj, TFormat::ObjWithLibraryLine, TFormat::Glb};

std::string FormatName(TFormat format) {
  return format == TFormat::Glb ? "GLB" : format == TFormat::Obj ? "OBJ" : "OBJ with mtllib";
}

// Codes spread over the range, both ends and the middle included.
std::vector<TPackedVertex> SpreadVertices(std::size_t count) {
  std::vector<TPackedVertex> vertices;
  for (std::size_t i = 0; i < count; ++i) {
    const auto code = [i](std::uint32_t factor) {
      return static_cast<std::uint16_t>((i * factor + (i % 3) * 32767) % 65536);
    };
    vertices.push_back({code(40503), code(1), code(65535), code(12345), code(777), static_cast<std::uint8_t>(i), 7});
  }
  return vertices;
}

TEST(RoundTripTest, EveryFormatGivesBackTheModelsRecordsIndicesAndVertices) {
  const struct {
    const char* Name;
    ModelFileBuilder Builder;
  } cases[] = {
      {"a triangle before the first group, names with blanks and Windows-1252 letters",
       ModelFileBuilder()
           .Scale(3.75f, -0.01f, 123456.7f)
           .Material("wood.bmp", {0, 1, 2, 0, 0})
           .Material("metal \xE9t\xE9 \x80.bmp", {0, 3, 1, 0, 0})
           .Indices({0, 1, 2, 2, 1, 3, 3, 4, 0, 4, 4, 4})
           .Vertices(SpreadVertices(6))},
      {"a record no triangle uses, and an empty name", ModelFileBuilder()
                                                           .Material("", {0, 0, 2, 0, 0})
                                                           .Material("unused.bmp", {0, 2, 0, 0, 0})
                                                           .Indices({2, 1, 0, 0, 1, 2})
                                                           .Vertices(SpreadVertices(3))},
      {"a name of two records, with another between them", ModelFileBuilder()
                                                               .Material("a.bmp", {0, 0, 1, 0, 0})
                                                               .Material("b.bmp", {0, 1, 1, 0, 0})
                                                               .Material("a.bmp", {0, 2, 1, 0, 0})
                                                               .Indices({0, 1, 2, 1, 2, 0, 2, 0, 1})
                                                               .Vertices(SpreadVertices(3))},
      {"two groups of one name in a row, and that name unused after them", ModelFileBuilder()
                                                                               .Material("a.bmp", {0, 0, 2, 0, 0})
                                                                               .Material("a.bmp", {0, 2, 1, 0, 0})
                                                                               .Material("a.bmp", {0, 3, 0, 0, 0})
                                                                               .Indices({0, 1, 2, 1, 2, 0, 2, 0, 1})
                                                                               .Vertices(SpreadVertices(3))},
      {"65,536 vertices, the last used: the GLB's indices are 32-bit",
       ModelFileBuilder().Indices({65535, 0, 1, 2, 65534, 65533}).Vertices(SpreadVertices(65536))},
  };
  for (const auto& c : cases) {
    for (const TFormat format : kFormats) {
      SCOPED_TRACE(std::string(c.Name) + ", " + FormatName(format));
      const TRoundTrip trip = RoundTrip(c.Builder, format);
      EXPECT_EQ(trip.Read.Indices, SourceIndices(trip.Source));
      EXPECT_EQ(Names(trip.Read.Materials),
                Names({trip.Source.Mesh.Materials.begin(), trip.Source.Mesh.Materials.end()}));
      EXPECT_EQ(Groups(trip.Read.Groups), Groups({trip.Source.Mesh.Groups.begin(), trip.Source.Mesh.Groups.end()}));
      ExpectVertices(trip, format);
      if (format == TFormat::Glb) {
        ASSERT_TRUE(trip.Read.Scale.has_value());
        using TBits = std::array<std::uint32_t, 3>;
        EXPECT_EQ(std::bit_cast<TBits>(*trip.Read.Scale), std::bit_cast<TBits>(trip.Source.Header.Scale));
      } else {
        EXPECT_EQ(trip.Read.Scale, std::nullopt);
      }
      EXPECT_TRUE(trip.Read.CarriedCodes.empty()); // ordinary scales: the floats give the codes back
      EXPECT_EQ(trip.Warnings, std::vector<std::string>{});
    }
  }
}

// Without triangles the OBJ still lists every vertex, and the GLB keeps
// them as points.
TEST(RoundTripTest, AModelWithoutTrianglesKeepsItsVertices) {
  const ModelFileBuilder builder = ModelFileBuilder().Material("a.bmp", {0, 0, 0, 0, 0}).Vertices(SpreadVertices(4));
  for (const TFormat format : {TFormat::Obj, TFormat::Glb}) {
    const TRoundTrip trip = RoundTrip(builder, format);
    ExpectVertices(trip, format);
    EXPECT_TRUE(trip.Read.Indices.empty());
    EXPECT_EQ(Names(trip.Read.Materials), (std::vector<std::string>{"a.bmp"}));
    EXPECT_EQ(Groups(trip.Read.Groups), (std::vector<TGroup>{{0, 0}}));
    EXPECT_EQ(trip.Warnings, std::vector<std::string>{});
  }
}

// The GLB holds 1 + V rounded to float, so V - 1 is not always V again
// (a V near 0 loses its last bits); but it always stays nearer to its own
// texture code's value than to any other code's, so packing gets the code back.
TEST(RoundTripTest, GlbKeepsEveryTextureCode) {
  int inexact = 0;
  for (std::uint32_t code = 0; code < 65536; ++code) {
    const auto value = [](std::uint32_t c) {
      return UnpackVertex({0, 0, 0, 0, static_cast<std::uint16_t>(c), 0, 0}, {1, 1, 1}).V;
    };
    const float v = value(code), back = (1.0f + v) - 1.0f;
    inexact += back != v;
    const float distance = std::abs(back - v);
    if (code > 0) {
      ASSERT_LT(distance, std::abs(back - value(code - 1))) << code;
    }
    if (code < 65535) {
      ASSERT_LT(distance, std::abs(back - value(code + 1))) << code;
    }
  }
  EXPECT_GT(inexact, 0); // so the GLB needs the codes carried for a bit-exact V
}

} // namespace
} // namespace vk0

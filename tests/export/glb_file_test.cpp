#include "export/glb_file.h"

#include "errors/errors.h"
#include "support/create_error.h"
#include "support/material_switch_cases.h"
#include "support/mesh_fixture.h"
#include "support/model_builder.h"
#include "support/test_helpers.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <limits>
#include <numeric>
#include <string>

namespace vk0 {
namespace {

using nlohmann::json;
using test::MeshFixture;
using test::ReadBytes;
using test::TempDir;

std::uint32_t U32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  std::uint32_t value;
  std::memcpy(&value, bytes.data() + at, 4);
  return value;
}

// The file taken apart: its JSON and its binary chunk, after checking the
// container's header, chunk types, lengths and padding.
struct Glb {
  json Json;
  std::vector<std::uint8_t> Bin;

  explicit Glb(const std::vector<std::uint8_t>& file) {
    EXPECT_EQ(U32(file, 0), 0x46546C67u);
    EXPECT_EQ(U32(file, 4), 2u);
    EXPECT_EQ(U32(file, 8), file.size());
    const std::uint32_t jsonLength = U32(file, 12);
    EXPECT_EQ(U32(file, 16), 0x4E4F534Au);
    EXPECT_EQ(jsonLength % 4, 0u);
    const std::string text(file.begin() + 20, file.begin() + 20 + jsonLength);
    const std::size_t end = text.rfind('}') + 1;
    EXPECT_EQ(text.substr(end), std::string(jsonLength - end, ' '));
    Json = json::parse(text);
    const std::size_t binAt = 20 + jsonLength;
    if (binAt == file.size()) return;
    const std::uint32_t binLength = U32(file, binAt);
    EXPECT_EQ(U32(file, binAt + 4), 0x004E4942u);
    EXPECT_EQ(binLength % 4, 0u);
    EXPECT_EQ(binAt + 8 + binLength, file.size());
    Bin.assign(file.begin() + static_cast<std::ptrdiff_t>(binAt) + 8, file.end());
    const std::size_t byteLength = Json["buffers"][0]["byteLength"];
    EXPECT_LT(binLength - byteLength, 4u);
    EXPECT_EQ(std::vector<std::uint8_t>(Bin.begin() + static_cast<std::ptrdiff_t>(byteLength), Bin.end()),
              std::vector<std::uint8_t>(binLength - byteLength, 0));
  }

  // The values of an accessor, through its buffer view and its stride, as numbers.
  template <typename T> std::vector<T> Values(int accessor) const {
    const json& a = Json["accessors"][accessor];
    const json& view = Json["bufferViews"][a["bufferView"].get<int>()];
    const std::size_t components = a["type"] == "VEC3" ? 3 : a["type"] == "VEC2" ? 2 : 1;
    const std::size_t at = view["byteOffset"].get<std::size_t>() + a.value("byteOffset", std::size_t{0});
    const std::size_t stride = view.value("byteStride", components * sizeof(T));
    std::vector<T> values(a["count"].get<std::size_t>() * components);
    for (std::size_t i = 0; i < a["count"].get<std::size_t>(); ++i)
      std::memcpy(values.data() + i * components, Bin.data() + at + i * stride, components * sizeof(T));
    return values;
  }
};

TEST(GlbFileTest, HoldsTheObjNumbersAsFloats) {
  MeshFixture mesh;
  // glTF's V is 1 + V, rounded once: 1 + 2^-25 rounds to 1, and 1 + 2^-24
  // (a tie) to the even 1, where two roundings could differ.
  mesh.model.Vertices = {{1.5f, 2.0f, -0.25f, 0.5f, 0.75f, 0.5f, 0.25f},
                         {-3.0f, -0.0f, 1e16f, -128.0f, -1.0f, 0, 0},
                         {0.0f, 7.0f, -2.0f, 0.1f, 0x1p-25f, 0, 0},
                         {2.0f, 1.0f, 0.0f, 1.0f, -0x1p-24f, 0, 0}};
  mesh.model.Indices = {0, 1, 2, 3, 0, 1, 9}; // the seventh index belongs to no triangle
  mesh.header.IndexCount = 7;
  const Glb glb(BuildGlb(mesh.header, mesh.model));

  const json& primitive = glb.Json["meshes"][0]["primitives"][0];
  EXPECT_EQ(glb.Json["meshes"][0]["primitives"].size(), 1u);
  EXPECT_EQ(primitive, json::parse(R"({"attributes":{"POSITION":0,"TEXCOORD_0":1,"_AUX":2},"indices":3})"));
  EXPECT_EQ(glb.Values<float>(0), (std::vector<float>{-1.5f, 2, -0.25f, 3, -0.0f, 1e16f, -0.0f, 7, -2, -2, 1, 0}));
  EXPECT_EQ(glb.Values<float>(1), (std::vector<float>{0.5f, 1.75f, -128, 0, 0.1f, 1, 1, 1 - 0x1p-24f}));
  // The Aux bytes, from the fractions of 256 the unpacked vertices hold.
  EXPECT_EQ(glb.Values<std::uint8_t>(2), (std::vector<std::uint8_t>{128, 64, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(glb.Json["accessors"][2],
            json::parse(R"({"bufferView":2,"componentType":5121,"count":4,"type":"VEC2","normalized":true})"));
  EXPECT_EQ(glb.Json["bufferViews"][2]["byteStride"], 4);
  EXPECT_EQ(glb.Values<std::uint16_t>(3), (std::vector<std::uint16_t>{2, 1, 0, 1, 0, 3}));
  const json& positions = glb.Json["accessors"][0];
  EXPECT_EQ(positions["componentType"], 5126);
  EXPECT_EQ(positions["count"], 4);
  EXPECT_EQ(positions["min"], json::parse("[-2, -0.0, -2]"));
  EXPECT_EQ(positions["max"], json::parse("[3, 7, 1e16]").get<std::vector<float>>());
  EXPECT_EQ(glb.Json["accessors"][3]["count"], 6);
  // Every part of the buffer starts at a multiple of 4.
  for (const json& view : glb.Json["bufferViews"]) EXPECT_EQ(view["byteOffset"].get<int>() % 4, 0) << view;
  EXPECT_EQ(glb.Json["buffers"][0]["byteLength"], 4 * 12 + 4 * 8 + 4 * 4 + 6 * 2);
}

TEST(GlbFileTest, IndicesAreSixteenBitUnlessTheLargestIs65535) {
  // glTF forbids an index type's largest value, which restarts strips.
  for (const auto& [largest, componentType, indexSize] : {std::tuple{65534, 5123, 2}, std::tuple{65535, 5125, 4}}) {
    MeshFixture mesh = MeshFixture::Triangles(1, 65536);
    mesh.model.Indices[0] = static_cast<std::uint16_t>(largest);
    const Glb glb(BuildGlb(mesh.header, mesh.model));
    EXPECT_EQ(glb.Json["accessors"][3]["componentType"], componentType) << largest;
    EXPECT_EQ(glb.Json["buffers"][0]["byteLength"], 65536 * 24 + 3 * indexSize) << largest;
    // The arrays span several of the pieces the file is put together from.
    std::vector<float> positions(3 * 65536, 0.0f);
    for (std::size_t i = 0; i < 65536; ++i) positions[3 * i] = -static_cast<float>(i);
    EXPECT_EQ(glb.Values<float>(0), positions) << largest;
    if (indexSize == 4)
      EXPECT_EQ(glb.Values<std::uint32_t>(3), (std::vector<std::uint32_t>{2, 1, 65535}));
    else
      EXPECT_EQ(glb.Values<std::uint16_t>(3), (std::vector<std::uint16_t>{2, 1, 65534}));
  }
}

// The primitives written compactly: a letter is a run with the material of
// that name's group ('a' for group 0), "-" a run with no material, and the
// digits after it the run's triangles.
std::string PrimitivePattern(const Glb& glb) {
  std::string pattern;
  const json& meshes = glb.Json.value("meshes", json::array());
  if (meshes.empty()) return pattern;
  for (const json& primitive : meshes[0]["primitives"]) {
    pattern += primitive.contains("material") ? static_cast<char>('a' + primitive["material"].get<int>()) : '-';
    const json& accessor = glb.Json["accessors"][primitive["indices"].get<int>()];
    const int first = accessor.value("byteOffset", 0) / 6;
    for (int l = first; l < first + accessor["count"].get<int>() / 3; ++l) pattern += static_cast<char>('0' + l);
  }
  return pattern;
}

TEST(GlbFileTest, OnePrimitivePerRunBetweenTheObjsMaterialSwitches) {
  for (const auto& c : test::kMaterialSwitchCases) {
    const MeshFixture mesh = test::MaterialSwitchMesh(c, 3 * static_cast<std::size_t>(c.triangles));
    // Triangles before the first switch are a run with no material.
    const bool unnamedFirst = !c.switches.empty() && c.switches[0] >= '0' && c.switches[0] <= '9';
    const Glb glb(BuildGlb(mesh.header, mesh.model));
    EXPECT_EQ(PrimitivePattern(glb), (unnamedFirst ? "-" : "") + c.switches) << c.name;
    EXPECT_EQ(glb.Json.value("materials", json::array()).size(), c.firstFaces.size()) << c.name;
  }
}

TEST(GlbFileTest, NoVerticesGiveMaterialsAndNoMeshOrBuffer) {
  MeshFixture mesh = MeshFixture::Triangles(0, 0);
  mesh.AddMaterial("a.png", 0);
  mesh.header.Scale = {1, -0.0f, 0x1p-149f};
  const std::vector<std::uint8_t> file = BuildGlb(mesh.header, mesh.model);
  const Glb glb(file);
  EXPECT_TRUE(glb.Bin.empty());
  EXPECT_EQ(file.size(), 20 + U32(file, 12));
  EXPECT_EQ(glb.Json, json::parse(R"({
    "asset": {"generator": "vk0-to-obj", "version": "2.0",
              "extras": {"vk0": {"version": 1, "scaleBits": [1065353216, 2147483648, 1],
                                 "vertices": 0, "triangles": 0}}},
    "scene": 0,
    "scenes": [{}],
    "materials": [{"name": "material_a.png",
                   "pbrMetallicRoughness": {"metallicFactor": 0, "baseColorTexture": {"index": 0}},
                   "extras": {"vk0": {"group": [0, 0, 1, 0, 0]}}}],
    "textures": [{"source": 0}],
    "images": [{"uri": "a.png"}]})"));
}

// Vertices without triangles are kept as one primitive of points, which
// viewers show and the reader takes back as the model's vertices.
TEST(GlbFileTest, VerticesWithoutTrianglesArePoints) {
  const MeshFixture mesh = MeshFixture::Triangles(0, 3);
  const Glb glb(BuildGlb(mesh.header, mesh.model));
  EXPECT_EQ(glb.Json["meshes"][0]["primitives"],
            json::parse(R"([{"attributes":{"POSITION":0,"TEXCOORD_0":1,"_AUX":2},"mode":0}])"));
  EXPECT_EQ(glb.Json["bufferViews"].size(), 3u); // no indices
  EXPECT_EQ(glb.Json["buffers"][0]["byteLength"], 3 * 24);
  EXPECT_EQ(glb.Values<float>(0), (std::vector<float>{-0.0f, 0, 0, -1, 0, 0, -2, 0, 0}));
}

// Each material carries its record's face group, all five values, so that
// the group stays with its material whatever an editor reorders.
TEST(GlbFileTest, MaterialsCarryTheirGroupsValues) {
  MeshFixture mesh = MeshFixture::Triangles(2, 6);
  mesh.AddMaterial("a.png", 0);
  mesh.AddMaterial("a.png", 1);
  mesh.model.Groups[0] = {4294967295u, 0, 7, 1, 2147483648u};
  const Glb glb(BuildGlb(mesh.header, mesh.model));
  EXPECT_EQ(glb.Json["materials"][0]["extras"], json::parse(R"({"vk0":{"group":[4294967295,0,7,1,2147483648]}})"));
  EXPECT_EQ(glb.Json["materials"][1]["extras"], json::parse(R"({"vk0":{"group":[0,1,1,0,0]}})"));
  EXPECT_EQ(glb.Json["asset"]["extras"]["vk0"]["triangles"], 2);
  EXPECT_EQ(glb.Json["asset"]["extras"]["vk0"]["vertices"], 6);
}

TEST(GlbFileTest, NamesAreDecodedFromWindows1252AndUrisPercentEncodedWithBackslashesAsSlashes) {
  const struct {
    std::string bytes;
    const char* materialName;
    const char* uri; // nullptr: no texture
  } cases[] = {
      {"wood.png", "material_wood.png", "wood.png"},
      {"old wood.png", "material_old wood.png", "old%20wood.png"},
      {"\xE9t\xE9\x80.png", "material_\u00E9t\u00E9\u20AC.png", "%C3%A9t%C3%A9%E2%82%AC.png"},
      {"tex/a\"b\\c.png", "material_tex/a\"b\\c.png", "tex/a%22b/c.png"},
      {"", "material_", nullptr},
  };
  MeshFixture mesh = MeshFixture::Triangles(1, 3);
  for (const auto& c : cases) mesh.AddMaterial(c.bytes, 0);
  const Glb glb(BuildGlb(mesh.header, mesh.model));
  int texture = 0;
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    const json& material = glb.Json["materials"][k];
    EXPECT_EQ(material["name"], cases[k].materialName) << k;
    const json& pbr = material["pbrMetallicRoughness"];
    if (!cases[k].uri) {
      EXPECT_FALSE(pbr.contains("baseColorTexture")) << k;
      continue;
    }
    EXPECT_EQ(pbr["baseColorTexture"]["index"], texture) << k;
    const int image = glb.Json["textures"][texture++]["source"];
    EXPECT_EQ(glb.Json["images"][image]["uri"], cases[k].uri) << k;
  }
}

// The message of the converter's error the action raises, or "" for none.
template <typename Action> std::string ErrorOf(Action&& action) {
  try {
    action();
  } catch (const Exception& error) {
    return error.what();
  }
  return "";
}

TEST(GlbFileTest, ModelsAGlbCannotHoldAreRefused) {
  MeshFixture pastTheEnd = MeshFixture::Triangles(2, 5); // triangle 2 uses the vertex index 5
  MeshFixture infinite = MeshFixture::Triangles(1, 3);
  infinite.model.Vertices[1].Z = std::numeric_limits<float>::infinity();
  MeshFixture notANumber = MeshFixture::Triangles(1, 3);
  notANumber.model.Vertices[2].X = std::numeric_limits<float>::quiet_NaN();
  const struct {
    const MeshFixture& mesh;
    const char* message;
  } cases[] = {
      {pastTheEnd, "Cannot write GLB: triangle 2 uses vertex 6, but the model has 5 vertices"},
      {infinite, "Cannot write GLB: vertex 2 has a position that is not a finite number"},
      {notANumber, "Cannot write GLB: vertex 3 has a position that is not a finite number"},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorOf([&] { BuildGlb(c.mesh.header, c.mesh.model); }), c.message);
}

TEST(GlbFileTest, TheBinaryChunkMustLeaveTheFileUnder4GiB) {
  // The least the rest of a file takes is 32 bytes, so the binary chunk
  // may take 4294967260 bytes.
  const std::string tooLarge = "Cannot write GLB: the model needs ";
  const std::string limit = " bytes, more than the 4294967295 a GLB file can hold";
  const struct {
    std::uint64_t vertices, triangles;
    bool wide;
    std::uint64_t byteLength; // when it fits
    std::string message;      // when it does not
  } cases[] = {
      {0, 357913938, true, 4294967256, ""},
      {0, 357913939, true, 0, tooLarge + "4294967300" + limit},
      {178956969, 0, false, 4294967256, ""}, // 24 bytes a vertex
      {178956970, 0, false, 0, tooLarge + "4294967312" + limit},
      {65536, 1000000, true, 13572864, ""},
  };
  for (const auto& c : cases) {
    std::uint64_t byteLength = 0;
    EXPECT_EQ(ErrorOf([&] { byteLength = GlbBinaryLayout(c.vertices, c.triangles, c.wide).ByteLength; }), c.message)
        << c.vertices;
    EXPECT_EQ(byteLength, c.byteLength) << c.vertices;
  }
}

// The file version saves what BuildGlb makes; a model it refuses is
// refused before the file is created, so that error is the one raised.
TEST(GlbFileTest, TheFileIsSavedWholeOrNotAtAll) {
  TempDir dir;
  const MeshFixture good = MeshFixture::Triangles(2, 6), refused = MeshFixture::Triangles(2, 5);
  const struct {
    std::string path;
    const MeshFixture& mesh;
    int posixError;      // 0: no creation error
    const char* message; // the model's refusal, or ""
  } cases[] = {
      {dir.File("model.glb"), good, 0, ""},
      {dir.File("missing/model.glb"), good, ENOENT, ""},
      {dir.File("missing/model.glb"), refused, 0,
       "Cannot write GLB: triangle 2 uses vertex 6, but the model has 5 vertices"},
  };
  for (const auto& c : cases) {
    try {
      TOutputFile file = WriteGlbFile(c.path, c.mesh.header, c.mesh.model);
      PlaceOutputs({&file});
      EXPECT_EQ(c.posixError, 0) << c.path;
      EXPECT_STREQ(c.message, "") << c.path;
      const std::vector<std::uint8_t> expected = BuildGlb(c.mesh.header, c.mesh.model);
      EXPECT_EQ(ReadBytes(c.path), std::string(expected.begin(), expected.end()));
    } catch (const EFCreateError& error) {
      EXPECT_TRUE(test::IsCreateError(error.what(), c.path, c.posixError));
    } catch (const Exception& error) {
      EXPECT_EQ(error.what(), std::string(c.message)) << c.path;
    }
  }
  EXPECT_EQ(test::FileNamesIn(dir.Path()), std::set<std::string>{"model.glb"});
}

// Embedded images follow the mesh's data in the binary chunk, each from a
// multiple of 4 and once however many materials name it; a material whose
// image is not embedded keeps its URI. The node and the mesh carry the
// model's name.
TEST(GlbFileTest, EmbeddedImagesFollowTheMeshOnceEachAndTheRestKeepTheirUris) {
  MeshFixture mesh = MeshFixture::Triangles(1, 3);
  for (const char* name : {"a.png", "b\\c.jpg", "a.png", "d.png"}) mesh.AddMaterial(name, 0);
  const std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', 1}, jpeg = {0xFF, 0xD8, 0xFF};
  TGlbContent content;
  content.ModelName = "ship \xC3\xA9";
  content.Embedded = {
      {"a.png", {png, "image/png"}}, {"b\\c.jpg", {jpeg, "image/jpeg"}}, {"unused", {png, "image/png"}}};
  const Glb plain(BuildGlb(mesh.header, mesh.model)), glb(BuildGlb(mesh.header, mesh.model, content));

  EXPECT_EQ(plain.Json["nodes"][0]["name"], "Modell");
  EXPECT_EQ(glb.Json["nodes"][0]["name"], "ship \u00E9");
  EXPECT_EQ(glb.Json["meshes"][0]["name"], "ship \u00E9");
  const std::size_t meshLength = plain.Json["buffers"][0]["byteLength"], views = plain.Json["bufferViews"].size();
  ASSERT_EQ(meshLength, 78u); // 36 of positions, 24 of texture coordinates, 12 of Aux bytes, 6 of indices
  ASSERT_EQ(views, 4u);       // positions, texture coordinates, Aux bytes, indices
  EXPECT_EQ(glb.Json["images"], json::parse(R"([{"bufferView": 4, "mimeType": "image/png"},
                                                {"bufferView": 5, "mimeType": "image/jpeg"},
                                                {"bufferView": 4, "mimeType": "image/png"},
                                                {"uri": "d.png"}])"));
  EXPECT_EQ(glb.Json["bufferViews"][4], json::parse(R"({"buffer": 0, "byteOffset": 80, "byteLength": 5})"));
  EXPECT_EQ(glb.Json["bufferViews"][5], json::parse(R"({"buffer": 0, "byteOffset": 88, "byteLength": 3})"));
  EXPECT_EQ(glb.Json["buffers"][0]["byteLength"], 91);
  std::vector<std::uint8_t> chunk(plain.Bin.begin(), plain.Bin.begin() + 78);
  for (const auto& piece : {std::vector<std::uint8_t>{0, 0}, png, {0, 0, 0}, jpeg, {0}})
    chunk.insert(chunk.end(), piece.begin(), piece.end());
  EXPECT_EQ(glb.Bin, chunk);

  // Without vertices the images alone make the chunk.
  MeshFixture empty = MeshFixture::Triangles(0, 0);
  empty.AddMaterial("a.png", 0);
  const Glb images(BuildGlb(empty.header, empty.model, content));
  EXPECT_FALSE(images.Json.contains("meshes"));
  EXPECT_EQ(images.Json["bufferViews"], json::parse(R"([{"buffer": 0, "byteOffset": 0, "byteLength": 5}])"));
  EXPECT_EQ(images.Bin, (std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', 1, 0, 0, 0}));
}

} // namespace
} // namespace vk0

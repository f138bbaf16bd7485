// glTF files other programs write: nodes placing meshes, strips and fans,
// materials named by their textures, and what a model cannot hold.
#include "import/gltf_reader.h"

#include "errors/import_errors.h"
#include "support/loose_model_views.h"
#include "support/model_builder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace vk0 {
namespace {

using test::TempDir;

using test::Groups;
using test::Names;
using test::TVertex;
using test::Vertices;

// Little-endian bytes of numbers, as a glTF buffer holds them.
template <typename T> std::string Bytes(std::initializer_list<T> values) {
  std::string bytes(values.size() * sizeof(T), '\0');
  std::memcpy(bytes.data(), std::data(values), bytes.size());
  return bytes;
}

// Two triangle meshes in one buffer: a triangle with texture coordinates
// (mesh 0), and a square of four positions (mesh 1) drawn once as a strip
// and once as a fan. Node 0 moves mesh 0 by 10 along x, its child node 1
// doubles mesh 1 and turns it so that x becomes y and y becomes z (and is
// moved with its parent); node 2 shows mesh 0
// again, mirrored in x by its matrix and moved by 5 along z.
constexpr const char* kTwoObjects = R"({
  "asset": {"version": "2.0"},
  "scene": 0,
  "scenes": [{"nodes": [0, 2]}],
  "nodes": [
    {"name": "A", "translation": [10, 0, 0], "mesh": 0, "children": [1]},
    {"name": "B", "rotation": [0.5, 0.5, 0.5, 0.5], "scale": [2, 2, 2], "mesh": 1},
    {"name": "A mirrored", "matrix": [-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 5, 1], "mesh": 0}
  ],
  "meshes": [
    {"primitives": [{"attributes": {"POSITION": 0, "TEXCOORD_0": 1}, "material": 0}]},
    {"primitives": [{"attributes": {"POSITION": 2}, "indices": 3, "mode": 5, "material": 1},
                    {"attributes": {"POSITION": 2}, "mode": 6}]}
  ],
  "materials": [
    {"name": "Wood", "pbrMetallicRoughness": {"baseColorTexture": {"index": 0}}},
    {"name": "material_sail.bmp"}
  ],
  "textures": [{"source": 0}],
  "images": [{"uri": "tex/old%20wood.png"}],
  "accessors": [
    {"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3"},
    {"bufferView": 1, "componentType": 5126, "count": 3, "type": "VEC2"},
    {"bufferView": 2, "componentType": 5126, "count": 4, "type": "VEC3"},
    {"bufferView": 3, "componentType": 5123, "count": 4, "type": "SCALAR"}
  ],
  "bufferViews": [
    {"buffer": 0, "byteOffset": 0, "byteLength": 36},
    {"buffer": 0, "byteOffset": 36, "byteLength": 24},
    {"buffer": 0, "byteOffset": 60, "byteLength": 48},
    {"buffer": 0, "byteOffset": 108, "byteLength": 8}
  ],
  "buffers": [{"uri": "two%20objects.bin", "byteLength": 116}]
})";

std::string TwoObjectsBuffer() {
  return Bytes<float>({0, 0, 0, 1, 0, 0, 0, 1, 0}) + Bytes<float>({0, 0, 1, 0, 0, 1}) +
         Bytes<float>({0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0}) + Bytes<std::uint16_t>({0, 1, 2, 3});
}

TEST(GltfReaderTest, NodesPlaceTheirMeshesAndStripsAndFansBecomeTriangles) {
  TempDir dir;
  test::WriteBytes(dir.File("two objects.bin"), TwoObjectsBuffer());
  test::WriteBytes(dir.File("scene.gltf"), kTwoObjects);
  std::vector<std::string> warnings;
  const TLooseModel model =
      ReadGltfModel(dir.File("scene.gltf"), [&](const std::string& line) { warnings.push_back(line); });

  // Each node's vertices once, in the walk's order, as (-x, y, z, u, v - 1);
  // the strip and the fan share theirs.
  EXPECT_EQ(Vertices(model), (std::vector<TVertex>{{-10, 0, 0, 0, -1},
                                                   {-11, 0, 0, 1, -1},
                                                   {-10, 1, 0, 0, 0},
                                                   {-10, 0, 0, 0, 0},
                                                   {-10, 2, 0, 0, 0},
                                                   {-10, 0, 2, 0, 0},
                                                   {-10, 2, 2, 0, 0},
                                                   {0, 0, 5, 0, -1},
                                                   {1, 0, 5, 1, -1},
                                                   {0, 1, 5, 0, 0}}));
  // The fan's triangles (no material) first, then Wood's, then sail.bmp's;
  // corners reversed, but for the mirrored node's.
  EXPECT_EQ(model.Indices, (std::vector<std::uint32_t>{3, 5, 4, 3, 6, 5, 2, 1, 0, 7, 8, 9, 5, 4, 3, 5, 6, 4}));
  EXPECT_EQ(Names(model), (std::vector<std::string>{"old wood.png", "sail.bmp"}));
  EXPECT_EQ(Groups(model), (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{2, 2}, {4, 2}}));
  EXPECT_EQ(warnings, std::vector<std::string>{});
}

// Bytes in memory find no buffer beside them unless a reader is given.
TEST(GltfReaderTest, BytesInMemoryReadBuffersOnlyThroughTheGivenReader) {
  const std::string buffer = TwoObjectsBuffer();
  std::vector<std::pair<std::string, std::uint64_t>> asked;
  const TLooseModel model = ReadGltfModelFromBytes(
      kTwoObjects, "in/scene.gltf",
      [&](const std::string& path, std::uint64_t byteCount) {
        asked.emplace_back(path, byteCount);
        return buffer;
      },
      nullptr);
  EXPECT_EQ(asked, (std::vector<std::pair<std::string, std::uint64_t>>{{"in/two objects.bin", buffer.size()}}));
  EXPECT_EQ(model.Vertices.size(), 10u);
  EXPECT_THROW(ReadGltfModelFromBytes(kTwoObjects, "scene.gltf", nullptr, nullptr), EImportError);
}

TEST(GltfReaderTest, WhatAModelCannotHoldIsLeftOutWithOneWarningPerKind) {
  const std::string gltf = R"({
    "asset": {"version": "2.0"},
    "scenes": [{"nodes": [0]}],
    "nodes": [{"mesh": 0, "skin": 0}],
    "skins": [{"joints": [0]}],
    "meshes": [{"primitives": [
      {"attributes": {"POSITION": 0, "NORMAL": 0}},
      {"attributes": {"POSITION": 0, "NORMAL": 0}, "targets": [{"POSITION": 0}]},
      {"attributes": {"POSITION": 0}, "mode": 1},
      {"attributes": {"POSITION": 0}, "mode": 3},
      {"attributes": {"POSITION": 0}, "mode": 0}
    ]}],
    "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3"}],
    "bufferViews": [{"buffer": 0, "byteLength": 36}],
    "buffers": [{"byteLength": 36, "uri": "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA"}]
  })";
  std::vector<std::string> warnings;
  const TLooseModel model =
      ReadGltfModelFromBytes(gltf, "w.gltf", nullptr, [&](const std::string& line) { warnings.push_back(line); });
  EXPECT_EQ(model.Indices, (std::vector<std::uint32_t>{2, 1, 0, 2, 1, 0}));
  EXPECT_EQ(warnings, (std::vector<std::string>{
                          "Warning: \"w.gltf\" has normals; they are left out",
                          "Warning: \"w.gltf\" has lines; they are left out",
                          "Warning: \"w.gltf\" has points; they are left out",
                          "Warning: \"w.gltf\" has skins; they are left out",
                          "Warning: \"w.gltf\" has morph targets; they are left out",
                      }));
}

} // namespace
} // namespace vk0

// Files another program wrote (tools/make-blender-fixtures.py): quads in an
// OBJ with its MTL, a glTF of two objects placed by their nodes, and a GLB
// holding its images.
#include "conversion/log_lines.h"
#include "errors/import_errors.h"
#include "import/gltf_reader.h"
#include "import/material_record.h"
#include "import/obj_reader.h"
#include "support/model_builder.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace vk0 {
namespace {

const std::string kFixtures = VK0_IMPORT_FIXTURES;

std::vector<std::string> Names(const TLooseModel& model) {
  std::vector<std::string> names;
  for (const TMaterialName& record : model.Materials) names.emplace_back(record.Text());
  return names;
}

using TPoint = std::array<float, 5>; // X, Y, Z, U, V
TPoint Point(const TLooseVertex& v) { return {v.X, v.Y, v.Z, v.U, v.V}; }

// The least and the greatest X, Y and Z of vertices [first, end).
std::array<float, 6> Bounds(const TLooseModel& model, std::size_t first, std::size_t end) {
  std::array<float, 6> bounds = {1e30f, 1e30f, 1e30f, -1e30f, -1e30f, -1e30f};
  for (std::size_t i = first; i < end; ++i) {
    const TLooseVertex& v = model.Vertices[i];
    const float xyz[3] = {v.X, v.Y, v.Z};
    for (std::size_t axis = 0; axis < 3; ++axis) {
      bounds[axis] = std::min(bounds[axis], xyz[axis]);
      bounds[3 + axis] = std::max(bounds[3 + axis], xyz[axis]);
    }
  }
  return bounds;
}

// Twelve quads, each two triangles, in two materials named by their images;
// positions come back as (-x, y, z) and texture coordinates as (u, -v).
TEST(BlenderFixturesTest, QuadsFromAnObjBecomeTrianglesWithTheirMaterials) {
  std::vector<std::string> warnings;
  const TLooseModel model =
      ReadObjModel(kFixtures + "/quads.obj", [&warnings](const std::string& line) { warnings.push_back(line); });
  EXPECT_EQ(model.Indices.size(), 3u * 24);
  EXPECT_EQ(Names(model), (std::vector<std::string>{"wood.png", "metal.png"}));
  ASSERT_EQ(model.Groups.size(), 2u);
  EXPECT_EQ(model.Groups[0].FirstFace, 0u);
  EXPECT_EQ(model.Groups[0].FaceCount, 8u);
  EXPECT_EQ(model.Groups[1].FirstFace, 8u);
  EXPECT_EQ(model.Groups[1].FaceCount, 16u);
  ASSERT_EQ(model.Vertices.size(), 20u);
  EXPECT_EQ(Point(model.Vertices[0]), (TPoint{3, 0, 2, 0, -0.0f}));         // v -3 0 2, vt 0 0
  EXPECT_EQ(Point(model.Vertices[18]), (TPoint{-1, 0, -2, 0.666667f, -1})); // v 1 0 -2, vt 0.666667 1
  EXPECT_EQ(warnings, std::vector<std::string>{});
}

// The parent cube (scale 2, moved 3 along x) and its child (one unit up in
// the parent's space), each 14 vertices (split where the UVs are), depth first.
TEST(BlenderFixturesTest, TwoObjectsFromAGlbArePlacedByTheirNodes) {
  std::vector<std::string> warnings;
  TKeptFromFile kept;
  const TLooseModel model = ReadGltfModel(
      kFixtures + "/two_objects.glb", [&warnings](const std::string& line) { warnings.push_back(line); }, &kept);
  EXPECT_EQ(model.Indices.size(), 3u * 24);
  EXPECT_EQ(Names(model), (std::vector<std::string>{"red", "blue"})); // in the order of first use
  ASSERT_EQ(model.Vertices.size(), 28u);
  EXPECT_EQ(Bounds(model, 0, 14), (std::array<float, 6>{-5, -2, -2, -1, 2, 2}));
  EXPECT_EQ(Bounds(model, 14, 28), (std::array<float, 6>{-5, 0, -2, -1, 4, 2}));
  EXPECT_EQ(
      KeptFromFileLine("f.glb", kept),
      "Kept from \"f.glb\": no scale, 0 of 2 groups' values, 0 of 28 vertices' Aux bytes, 0 of 28 vertices' codes");
  EXPECT_EQ(warnings, std::vector<std::string>{});
}

// Blender's exporter holds the images in the GLB and names them without
// their extension: the records get the extension of each image's type,
// and the images are handed on as the bytes of the images' files.
TEST(BlenderFixturesTest, ImagesHeldInAGlbNameTheirMaterials) {
  TGltfImages images;
  const TLooseModel model = ReadGltfModel(kFixtures + "/embedded_images.glb", nullptr, nullptr, &images);
  EXPECT_EQ(Names(model), (std::vector<std::string>{"wood.png", "bark.jpg"}));
  ASSERT_EQ(images.size(), 2u);
  for (const char* name : {"wood.png", "bark.jpg"}) {
    SCOPED_TRACE(name);
    const TGltfImage& image = images.at(name);
    EXPECT_EQ(image.FilePath, "");
    EXPECT_EQ(std::string(image.Bytes.begin(), image.Bytes.end()),
              test::ReadBytes(kFixtures + "/embedded_images/" + name));
  }
}

TEST(MaterialRecordTest, AnImageHeldInTheFileGetsItsTypesExtension) {
  const struct {
    const char* Name;
    const char* MimeType;
    const char* Named;
  } cases[] = {
      {"wood", "image/png", "wood.png"},
      {"wood.png", "image/png", "wood.png"},
      {"Wood.PNG", "image/png", "Wood.PNG"},
      {"bark", "image/jpeg", "bark.jpg"},
      {"bark.jpeg", "image/jpeg", "bark.jpeg"},
      {"bark.JPG", "image/jpeg", "bark.JPG"},
      {"bark.png", "image/jpeg", "bark.png.jpg"},
      {"leaf", "image/webp", "leaf"},
      {"", "image/png", ".png"},
  };
  for (const auto& c : cases) EXPECT_EQ(NameWithImageExtension(c.Name, c.MimeType), c.Named) << c.Name;
}

} // namespace
} // namespace vk0

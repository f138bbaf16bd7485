#include "export/mesh_file.h"

#include "export/file_comments.h"
#include "support/model_builder.h"

#include <gtest/gtest.h>

#include <numeric>

namespace vk0 {
namespace {

using test::MaterialName;
using test::ReadBytes;
using test::TempDir;

const std::string kHead = "# Varnok ojject, converted from vk0\r\n# " + std::string(kMakerWebAddress) + "\r\no Modell\r\n";

struct MeshFixture {
  TModelHeader header;
  TVarnokmesh model;
};

std::string WriteAndRead(const MeshFixture& mesh) {
  TempDir dir;
  TOutputFile file = WriteMeshFile(dir.File("model.obj"), mesh.header, mesh.model, {});
  PlaceOutputs({&file});
  return ReadBytes(dir.File("model.obj"));
}

using MeshFileTest = ::testing::Test;

TEST_F(MeshFileTest, WritesNegatedXAndVAndReversedCorners) {
  MeshFixture mesh;
  mesh.model.Vertices = {{1.5f, 2.0f, -0.25f, 0.5f, 0.75f, 0.5f, 0.25f}, {0.0f, -0.0f, 1e16f, -128.0f, -0.0f, 0, 0}};
  mesh.model.Indices = {0, 1, 2, 65535, 0, 1};
  mesh.header.IndexCount = 6;
  EXPECT_EQ(WriteAndRead(mesh), kHead +
                                    "v -1.5 2 -0.25\r\n"
                                    "v 0 0 1.00000002725642E16\r\n"
                                    "vt 0.5 -0.75\r\n"
                                    "vt -128 0\r\n"
                                    "f 3/3 2/2 1/1\r\n"
                                    "f 2/2 1/1 65536/65536\r\n");
}

TEST_F(MeshFileTest, IndicesLeftOverAfterTheLastTriangleAreIgnored) {
  for (const int indexCount : {7, 8}) {
    MeshFixture mesh;
    mesh.model.Indices = TZeroedArray<std::uint16_t>(static_cast<std::size_t>(indexCount), 9);
    std::iota(mesh.model.Indices.begin(), mesh.model.Indices.begin() + 6, 0);
    mesh.header.IndexCount = indexCount;
    EXPECT_EQ(WriteAndRead(mesh), kHead + "f 3/3 2/2 1/1\r\nf 6/6 5/5 4/4\r\n") << indexCount;
  }
}

// The expected face part written compactly: a letter is the usemtl line of
// the material with that name, a digit the face line of that triangle.
std::string FacePart(std::string_view pattern) {
  std::string text;
  for (const char c : pattern) {
    if (c >= 'a' && c <= 'z') {
      text += "usemtl material_" + std::string(1, c) + "\r\n";
    } else {
      const int l = c - '0';
      text += "f " + std::to_string(3 * l + 3) + "/" + std::to_string(3 * l + 3) + " " + std::to_string(3 * l + 2) +
              "/" + std::to_string(3 * l + 2) + " " + std::to_string(3 * l + 1) + "/" + std::to_string(3 * l + 1) +
              "\r\n";
    }
  }
  return text;
}

TEST_F(MeshFileTest, MaterialSwitchesFollowTheNextGroupOnly) {
  const struct {
    const char* name;
    std::vector<std::uint32_t> firstFaces; // group k belongs to material 'a' + k
    int triangles;
    const char* faces;
  } cases[] = {
      {"in order", {0, 2}, 3, "a01b2"},
      {"first group starts late", {1, 2}, 3, "0a1b2"},
      {"out of order", {2, 0}, 3, "01a2"},
      {"equal starts", {1, 1}, 3, "0a12"},
      {"a group behind the cursor blocks the rest", {1, 0, 2}, 3, "0a12"},
      {"start at the triangle count", {0, 3}, 3, "a012"},
      {"start past the triangle count", {5}, 3, "012"},
      {"start FF FF FF FF", {0xFFFFFFFFu}, 3, "012"},
      {"no materials", {}, 2, "01"},
      {"no triangles", {0}, 0, ""},
  };
  for (const auto& c : cases) {
    MeshFixture mesh;
    mesh.model.Materials = TZeroedArray<TMaterialName>(c.firstFaces.size());
    mesh.model.Groups = TZeroedArray<TFaceGroup>(c.firstFaces.size());
    for (std::size_t k = 0; k < c.firstFaces.size(); ++k) {
      mesh.model.Materials[k] = MaterialName(1, std::string(1, static_cast<char>('a' + k)));
      mesh.model.Groups[k] = {0, c.firstFaces[k], 1, 0, 0};
    }
    mesh.header.TextureCount = static_cast<std::int32_t>(c.firstFaces.size());
    mesh.header.IndexCount = 3 * c.triangles;
    mesh.model.Indices = TZeroedArray<std::uint16_t>(static_cast<std::size_t>(mesh.header.IndexCount));
    std::iota(mesh.model.Indices.begin(), mesh.model.Indices.end(), 0);
    EXPECT_EQ(WriteAndRead(mesh), kHead + FacePart(c.faces)) << c.name;
  }
}

TEST_F(MeshFileTest, EveryCornerNumberIsWrittenInFull) {
  // One triangle per digit-count boundary, with no vertices (every corner
  // written digit by digit, as for a damaged model) and with 65536 (every
  // corner taken from the per-vertex texts).
  for (const std::size_t vertexCount : {0, 65536}) {
    MeshFixture mesh;
    mesh.model.Vertices = TZeroedArray<TMeshVertex>(vertexCount);
    mesh.model.Indices = {0, 8, 9, 98, 99, 998, 999, 9998, 9999, 12344, 65534, 65535};
    mesh.header.IndexCount = 12;
    const std::string text = WriteAndRead(mesh);
    EXPECT_EQ(text.substr(text.find("f ")), "f 10/10 9/9 1/1\r\n"
                                            "f 999/999 100/100 99/99\r\n"
                                            "f 10000/10000 9999/9999 1000/1000\r\n"
                                            "f 65536/65536 65535/65535 12345/12345\r\n")
        << vertexCount;
  }
}

} // namespace
} // namespace vk0

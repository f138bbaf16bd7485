#include "export/mesh_file.h"

#include "errors/errors.h"
#include "export/file_comments.h"
#include "io/memory_sink.h"
#include "support/create_error.h"
#include "support/material_switch_cases.h"
#include "support/mesh_fixture.h"
#include "support/model_builder.h"
#include "support/test_helpers.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <numeric>

namespace vk0 {
namespace {

using test::MeshFixture;
using test::ReadBytes;
using test::TempDir;

const std::string kHead =
    "# Varnok ojject, converted from vk0\r\n# " + std::string(kMakerWebAddress) + "\r\no Modell\r\n";

std::string ObjText(const MeshFixture& mesh, const std::optional<std::string>& libraryLine = std::nullopt) {
  std::string text;
  PutMesh(MemorySink(text), mesh.header, mesh.model, TMeshVertices(mesh.model.Vertices), {}, libraryLine);
  return text;
}

using MeshFileTest = ::testing::Test;

TEST_F(MeshFileTest, WritesNegatedXAndVAndReversedCorners) {
  MeshFixture mesh;
  mesh.model.Vertices = {{1.5f, 2.0f, -0.25f, 0.5f, 0.75f, 0.5f, 0.25f}, {0.0f, -0.0f, 1e16f, -128.0f, -0.0f, 0, 0}};
  mesh.model.Indices = {0, 1, 2, 65535, 0, 1};
  mesh.header.IndexCount = 6;
  EXPECT_EQ(ObjText(mesh), kHead +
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
    // The 9 stays in the one or two leftover places, where it would show as 10/10 if it were
    // written.
    mesh.model.Indices = TZeroedArray<std::uint16_t>(static_cast<std::size_t>(indexCount), 9);
    std::iota(mesh.model.Indices.begin(), mesh.model.Indices.begin() + 6, 0);
    mesh.header.IndexCount = indexCount;
    EXPECT_EQ(ObjText(mesh), kHead + "f 3/3 2/2 1/1\r\nf 6/6 5/5 4/4\r\n") << indexCount;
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
      // Triangle l uses the indices 3l to 3l + 2, reversed and counted from 1: digit 1 gives f 6/6
      // 5/5 4/4.
      const int l = c - '0';
      text += "f " + std::to_string(3 * l + 3) + "/" + std::to_string(3 * l + 3) + " " + std::to_string(3 * l + 2) +
              "/" + std::to_string(3 * l + 2) + " " + std::to_string(3 * l + 1) + "/" + std::to_string(3 * l + 1) +
              "\r\n";
    }
  }
  return text;
}

// These meshes have no vertices, so the face part follows the head directly.
TEST_F(MeshFileTest, MaterialSwitchesFollowTheNextGroupOnly) {
  for (const auto& c : test::kMaterialSwitchCases)
    EXPECT_EQ(ObjText(test::MaterialSwitchMesh(c, 0)), kHead + FacePart(c.switches)) << c.name;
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
    const std::string text = ObjText(mesh);
    EXPECT_EQ(text.substr(text.find("f ")),
              "f 10/10 9/9 1/1\r\n"
              "f 999/999 100/100 99/99\r\n"
              "f 10000/10000 9999/9999 1000/1000\r\n"
              "f 65536/65536 65535/65535 12345/12345\r\n")
        << vertexCount;
  }
}

// The file version saves what the sink version writes, and reports the
// face groups before a failure to save: the conversion's log lists them
// before the error.
TEST_F(MeshFileTest, TheFileIsSavedWholeOrRaisesAfterTheFaceGroupsAreReported) {
  TempDir dir;
  MeshFixture mesh = MeshFixture::Triangles(2, 6);
  mesh.AddMaterial("a.png", 1);
  const std::string library = "mtllib model.mtl";
  const struct {
    std::string path;
    int posixError; // 0: saved
  } cases[] = {
      {dir.File("model.obj"), 0},
      {dir.File("missing/model.obj"), ENOENT},
  };
  for (const auto& c : cases) {
    int reports = 0;
    try {
      TOutputFile file = WriteMeshFile(
          c.path, mesh.header, mesh.model, [&reports] { ++reports; }, library);
      PlaceOutputs({&file});
      EXPECT_EQ(c.posixError, 0) << c.path;
      EXPECT_EQ(ReadBytes(c.path), ObjText(mesh, library));
    } catch (const EFCreateError& error) {
      EXPECT_TRUE(test::IsCreateError(error.what(), c.path, c.posixError));
    }
    EXPECT_EQ(reports, 1) << c.path;
  }
  EXPECT_EQ(test::FileNamesIn(dir.Path()), std::set<std::string>{"model.obj"});
}

} // namespace
} // namespace vk0

// OBJ files other programs write: polygons, numbering of their own,
// materials named by their library's textures, and what a model cannot hold.
#include "import/obj_reader.h"

#include "support/loose_model_views.h"
#include "support/model_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vk0 {
namespace {

using test::TempDir;

using test::Groups;
using test::Names;
using test::TVertex;
using test::Vertices;

// A quad whose corners number positions and texture coordinates alike, as
// vk0obj numbers them: the vertices keep their numbers, the unused fifth too.
TEST(ObjReaderTest, AQuadNumberedAlikeKeepsItsVerticesAndBecomesAFan) {
  const std::string obj =
      "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 5 5 5\n"
      "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nvt 0.5 0.5\n"
      "f 1/1 2/2 3/3 4/4\n";
  const TLooseModel model = ReadObjModelFromText(obj, std::nullopt, "quad.obj", nullptr);
  EXPECT_EQ(Vertices(model),
            (std::vector<TVertex>{
                {0, 0, 0, 0, 0}, {-1, 0, 0, 1, 0}, {-1, 1, 0, 1, -1}, {0, 1, 0, 0, -1}, {-5, 5, 5, 0.5f, -0.5f}}));
  EXPECT_EQ(model.Indices, (std::vector<std::uint32_t>{2, 1, 0, 3, 2, 0})); // (1 2 3), (1 3 4), each reversed
  EXPECT_TRUE(model.Materials.empty());
}

// Numbering of its own, normals, negative (relative) numbers, a pentagon,
// a line and a face of two corners; the library named by mtllib.
TEST(ObjReaderTest, AnObjNumberedItsOwnWayGetsOneVertexPerPairInOrderOfUse) {
  TempDir dir;
  test::WriteBytes(dir.File("scene.obj"),
                   "mtllib scene.mtl\no Cube\n"
                   "v 1 2 3\nv 4 5 6\nv 7 8 9\nv 1 1 1\n"
                   "vt 0.25 0.5\nvt 0.75 0.125\nvn 0 0 1\n"
                   "usemtl Wood\nf 1/1/1 2/2/1 3/1/1\n"
                   "usemtl plain\nf -1/-1/1 -2/-2/1 -3/-1/1 1/1/1 2/1/1\n"
                   "l 1 2\nf 1/1 2/2\n");
  test::WriteBytes(dir.File("scene.mtl"),
                   "newmtl Wood\nKd 1 1 1\nmap_Kd -bm 0.5 textures/wood.bmp\n\n"
                   "newmtl Spare\nmap_Kd spare.png\n");
  std::vector<std::string> warnings;
  const TLooseModel model =
      ReadObjModel(dir.File("scene.obj"), [&](const std::string& line) { warnings.push_back(line); });
  EXPECT_EQ(Vertices(model), (std::vector<TVertex>{{-1, 2, 3, 0.25f, -0.5f},
                                                   {-4, 5, 6, 0.75f, -0.125f},
                                                   {-7, 8, 9, 0.25f, -0.5f},
                                                   {-1, 1, 1, 0.75f, -0.125f},
                                                   {-4, 5, 6, 0.25f, -0.5f}}));
  EXPECT_EQ(model.Indices, (std::vector<std::uint32_t>{2, 1, 0, 1, 2, 3, 0, 1, 3, 4, 0, 3}));
  EXPECT_EQ(Names(model), (std::vector<std::string>{"wood.bmp", "plain", "spare.png"}));
  EXPECT_EQ(Groups(model), (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{0, 1}, {1, 3}, {4, 0}}));
  const std::string warning = "Warning: \"" + dir.File("scene.obj");
  EXPECT_EQ(warnings, (std::vector<std::string>{
                          warning + "\" has normals; they are left out", warning + "\" has lines; they are left out",
                          warning + "\" has faces of fewer than three corners; they are left out"}));
}

// Names as OBJ text holds them: vk0obj's bytes, or another program's UTF-8.
TEST(ObjReaderTest, NamesComeBackAsWindows1252Bytes) {
  const struct {
    std::string UseName;
    std::string Record;
  } cases[] = {
      {"material_old wood.bmp  ", "old wood.bmp  "}, // the rest of the line, blanks and all
      {"material_caf\xE9.bmp", "caf\xE9.bmp"},       // vk0obj's bytes
      {"material_caf\xC3\xA9.bmp", "caf\xE9.bmp"},   // UTF-8
      {"material_", ""},
      {"Stone", "Stone"}, // no library: the usemtl name
  };
  for (const auto& c : cases) {
    const TLooseModel model =
        ReadObjModelFromText("v 0 0 0\nusemtl " + c.UseName + "\nf 1 1 1\n", std::nullopt, "n.obj", nullptr);
    EXPECT_EQ(Names(model), std::vector<std::string>{c.Record}) << c.UseName;
  }
}

TEST(ObjReaderTest, AMissingLibraryIsWarnedAboutOnlyWhenMaterialsAreUsed) {
  TempDir dir;
  const struct {
    std::string Obj;
    std::vector<std::string> Warnings;
  } cases[] = {
      {"v 0 0 0\nusemtl material_a.bmp\nf 1 1 1\n",
       {"Warning: \"" + dir.File("m.obj") + "\" has no material library beside it (\"" + dir.File("m.mtl") +
        "\"); the materials are named after its usemtl lines"}},
      {"v 0 0 0\nf 1 1 1\n", {}},
  };
  for (const auto& c : cases) {
    test::WriteBytes(dir.File("m.obj"), c.Obj);
    std::vector<std::string> warnings;
    ReadObjModel(dir.File("m.obj"), [&](const std::string& line) { warnings.push_back(line); });
    EXPECT_EQ(warnings, c.Warnings) << c.Obj;
  }
}

} // namespace
} // namespace vk0

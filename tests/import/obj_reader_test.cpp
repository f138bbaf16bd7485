// OBJ files other programs write: polygons, numbering of their own,
// materials named by their library's textures, and what a model cannot hold.
#include "import/obj_reader.h"

#include "errors/import_errors.h"
#include "support/loose_model_views.h"
#include "support/model_builder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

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

// Every usemtl line starts a group, in the file's order; the records after
// the used ones are the usemtl lines no face follows, then the library's
// newmtl lines left over when each usemtl line has taken one of its name.
TEST(ObjReaderTest, EveryUsemtlLineStartsAGroup) {
  using TGroups = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
  const std::string v = "v 0 0 0\nv 1 0 0\nv 0 1 0\n", f = "f 1 2 3\n";
  const struct {
    std::string Case, Obj;
    std::optional<std::string> Library;
    std::vector<std::string> Names;
    TGroups Groups;
  } rows[] = {
      {"A, B, A",
       v + "usemtl A\n" + f + "usemtl B\n" + f + "usemtl A\n" + f,
       std::nullopt,
       {"A", "B", "A"},
       {{0, 1}, {1, 1}, {2, 1}}},
      {"A twice in a row", v + "usemtl A\n" + f + f + "usemtl A\n" + f, std::nullopt, {"A", "A"}, {{0, 2}, {2, 1}}},
      {"faces before the first usemtl belong to no group", v + f + "usemtl A\n" + f, std::nullopt, {"A"}, {{1, 1}}},
      {"usemtl lines no face follows",
       v + "usemtl A\nusemtl B\n" + f + "usemtl C\n",
       std::nullopt,
       {"B", "A", "C"},
       {{0, 1}, {1, 0}, {1, 0}}},
      {"each usemtl line takes one newmtl line of its name",
       v + "usemtl A\n" + f + "usemtl A\n" + f,
       "newmtl A\nnewmtl C\nnewmtl A\nnewmtl A\nnewmtl C\n",
       {"A", "A", "C", "A", "C"},
       {{0, 1}, {1, 1}, {2, 0}, {2, 0}, {2, 0}}},
  };
  for (const auto& row : rows) {
    const TLooseModel model = ReadObjModelFromText(row.Obj, row.Library, "m.obj", nullptr);
    EXPECT_EQ(Names(model), row.Names) << row.Case;
    EXPECT_EQ(Groups(model), row.Groups) << row.Case;
    EXPECT_EQ(model.Indices.size(), 3 * (std::count(row.Obj.begin(), row.Obj.end(), 'f'))) << row.Case;
  }
}

// Texts without a face: nothing to read side by side, no triangle to make.
TEST(ObjReaderTest, AnObjWithoutFacesHasNoTriangles) {
  for (const std::string obj : {"", "\n", "# a comment", "v 1 2 3\r\nvt 0 0\r\nusemtl a\r\n"}) {
    const TLooseModel model = ReadObjModelFromText(obj, std::nullopt, "e.obj", nullptr);
    EXPECT_TRUE(model.Indices.empty()) << obj;
    EXPECT_EQ(model.Vertices.size(), obj.starts_with('v') ? 1u : 0u) << obj;
  }
}

// A large OBJ is read in pieces side by side: relative indices that count
// back into earlier pieces, a material in use across pieces, a usemtl line
// in a piece without faces, and lines or points anywhere come out as from
// one piece, and a fault deep in the file names its line.
TEST(ObjReaderTest, ALargeObjReadsAsOneText) {
  const std::size_t quads = 60000; // some 4 MB, several pieces
  std::string obj = "mtllib first.mtl\n";
  std::vector<std::uint32_t> indices;
  for (std::size_t q = 0; q < quads; ++q) {
    if (q % 25000 == 0) obj += "usemtl m" + std::to_string(q / 25000) + "\n";
    if (q == 30000) obj += "usemtl empty\n" + std::string(3 << 20, '#') + "\nusemtl m1\n"; // a piece without faces
    for (int k = 0; k < 4; ++k) obj += "v " + std::to_string(q) + " " + std::to_string(k) + " 0\n";
    obj += "vt 0.5 0.25\n";
    obj += "f -4/-1 -3/-1 -2/-1 -1/-1\n";
    if (q == 59000) obj += "l 1 2\n";
    const std::uint32_t first = static_cast<std::uint32_t>(4 * q); // each quad's own four vertices
    indices.insert(indices.end(), {first + 2, first + 1, first, first + 3, first + 2, first});
  }
  obj += "mtllib last.mtl\n";
  std::vector<std::string> warnings;
  const TLooseModel model =
      ReadObjModelFromText(obj, std::nullopt, "big.obj", [&](const std::string& line) { warnings.push_back(line); });
  EXPECT_EQ(model.Indices, indices);
  ASSERT_EQ(model.Vertices.size(), 4 * quads);
  EXPECT_EQ(Vertices(model)[4 * 45678 + 3], (TVertex{-45678, 3, 0, 0.5f, -0.25f}));
  EXPECT_EQ(Names(model), (std::vector<std::string>{"m0", "m1", "m1", "m2", "empty"}));
  EXPECT_EQ(Groups(model), (std::vector<std::pair<std::uint32_t, std::uint32_t>>{
                               {0, 50000}, {50000, 10000}, {60000, 40000}, {100000, 20000}, {120000, 0}}));
  EXPECT_EQ(warnings, std::vector<std::string>{"Warning: \"big.obj\" has lines; they are left out"});
  // from a file, its pieces read while the rest of it arrives
  TempDir dir;
  test::WriteBytes(dir.File("big.obj"), obj);
  const TLooseModel fromFile = ReadObjModel(dir.File("big.obj"), nullptr);
  EXPECT_EQ(fromFile.Indices, model.Indices);
  EXPECT_EQ(Vertices(fromFile), Vertices(model));
  EXPECT_EQ(Groups(fromFile), Groups(model));

  const std::size_t lines = static_cast<std::size_t>(std::count(obj.begin(), obj.end(), '\n'));
  const std::string q = "Cannot import \"big.obj\": line ";
  const struct {
    std::string Obj, Message;
  } faults[] = {
      {obj + "v 1 2 x\n", q + std::to_string(lines + 1) + ": \"x\" is not a number"},
      {obj + "f 1 2 -240001\n", q + std::to_string(lines + 1) + ": \"-240001\" refers to no vertex"},
      {obj + "f 1 2 -240000\n", ""},
  };
  for (const auto& row : faults) {
    try {
      ReadObjModelFromText(row.Obj, std::nullopt, "big.obj", nullptr);
      EXPECT_EQ(row.Message, "");
    } catch (const EImportError& error) {
      EXPECT_EQ(error.what(), row.Message);
    }
  }
}

// A library is read only from an ordinary file, and only up to a size no
// real library reaches; either refusal names the library and fails the OBJ.
TEST(ObjReaderTest, ALibraryIsReadOnlyFromAnOrdinaryFileOfAFewMegabytes) {
  TempDir dir;
  const std::string obj = "v 0 0 0\nusemtl a\nf 1 1 1\n";
  test::WriteBytes(dir.File("m.obj"), obj);
  const std::string library = dir.File("m.mtl");
  const auto outcome = [&] {
    try {
      return Names(ReadObjModel(dir.File("m.obj"), nullptr)).front();
    } catch (const EImportError& error) {
      return std::string(error.what());
    }
  };
  test::WriteBytes(library, "newmtl a\nmap_Kd wood.png\n");
  std::filesystem::resize_file(library, kLargestMaterialLibrary); // blank to the limit
  EXPECT_EQ(outcome(), "wood.png");
  std::filesystem::resize_file(library, kLargestMaterialLibrary + 1);
  EXPECT_EQ(outcome(),
            "Cannot import \"" + library + "\": the file has 67108865 bytes, more than the 67108864 that are read");
#ifndef _WIN32
  std::filesystem::remove(library);
  ASSERT_EQ(::mkfifo(library.c_str(), 0600), 0);
  EXPECT_EQ(outcome(), "Cannot import \"" + library +
                           "\": it is not an ordinary file (a pipe, socket or device), which is not read");
#endif
}

} // namespace
} // namespace vk0

/*
 * Runs whole conversions in temporary folders and checks what comes out: the log calls, the bytes
 * of the files, and the message of the error that ended the run. GoodModel is the shared input,
 * and GoodRunLog, kGoodMesh and kGoodLibrary are the results expected from it, so a change to the
 * model must be carried into all of them. A failing run is checked against a prefix of the good
 * log, which pins the stage where it stopped. The decimal symbol is handed in by reference and
 * outlives a run, so one run can affect the log of the next.
 */
#include "conversion/convert_model.h"

#include "errors/errors.h"
#include "export/file_comments.h"
#include "export/glb_file.h"
#include "model/reader.h"
#include "model/unpack.h"
#include "support/create_error.h"
#include "support/model_builder.h"
#include "support/test_helpers.h"
#include "text/number_text.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <new>
#include <set>

#ifndef _WIN32
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#endif

namespace vk0 {
namespace {

namespace fs = std::filesystem;
using test::FileNamesIn;
using test::ModelFileBuilder;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// Records every AppendLog call as it came.
class TestLog : public TConversionLog {
public:
  void AppendLog(const std::string& text) override { calls.push_back(text); }
  // Joins the calls for tests that care about the text but not about where one call ends and the
  // next begins. Comparing calls itself is stricter, as it also pins those boundaries.
  std::string Text() const {
    std::string text;
    for (const auto& call : calls) text += call;
    return text;
  }
  std::vector<std::string> calls;
};

// Three vertices whose codes give exact floats with the scale (1.5, 2, 0.25),
// two triangles and two materials, one group each.
ModelFileBuilder GoodModel() {
  ModelFileBuilder builder;
  // Of hull.png's five group values only the second and third, 0 and 1, turn up in the expected
  // log, as start and count. The 7, 8 and 9 are there to show that the other values do not leak
  // into the log or the OBJ.
  builder.Scale(1.5f, 2.0f, 0.25f)
      .Material("hull.png", {7, 0, 1, 8, 9})
      .Material("sail.png", {0, 1, 1, 0, 0})
      .Indices({0, 1, 2, 2, 1, 0})
      .Vertices({{65535, 65535, 0, 0, 65535, 1, 2}, {0, 0, 65535, 65535, 0, 0, 0}, {65535, 0, 65535, 0, 0, 0, 0}});
  return builder;
}

// The expected pack sizes are computed with the test's own compression instead of being written
// down as numbers, so they follow whatever size the zlib in use produces.
std::string PackSize(const std::string& data) { return std::to_string(test::ZlibCompress(data).size()); }
// Must hold the same indices as GoodModel, and kVertexPackSize below the same vertices; otherwise
// the two size lines of GoodRunLog no longer match the run.
const std::string kIndexPackSize = PackSize(test::IndexBytes({0, 1, 2, 2, 1, 0}));
const std::string kVertexPackSize = PackSize(test::PackedVertexBytes(
    {{65535, 65535, 0, 0, 65535, 1, 2}, {0, 0, 65535, 65535, 0, 0, 0}, {65535, 0, 65535, 0, 0, 0, 0}}));

// The calls of a good run of GoodModel, scale written with the given symbol.
std::vector<std::string> GoodRunLog(const std::string& source, char decimalPoint = '.') {
  const std::string scale = std::string("Scale: (1") + decimalPoint + "5,2,0" + decimalPoint + "25)\r\n";
  // Tests cut this list by position. The first 10 calls end with "Loaded and uncompressed all
  // data", the first 12 with the last group line, and call 4 is the triangle count. Adding or
  // moving a line means adjusting those numbers.
  return {"\r\nConversion started\r\n",
          "Vk0 file: " + source + "\r\n",
          "Number of textures: 2\r\n",
          "Number of indices: 6\r\n",
          "(2 triangles)\r\n",
          "Number of vertices: 3\r\n",
          "Size of indices pack: " + kIndexPackSize + "\r\n",
          "Size of vertices pack: " + kVertexPackSize + "\r\n",
          scale,
          "Loaded and uncompressed all data\r\n",
          "hull.png faces- start:0, count: 1\r\n",
          "sail.png faces- start:1, count: 1\r\n",
          "Conversion ended\r\n\r\n"};
}

// A count beyond the end of the list is harmless, and the default takes every call.
std::string Joined(const std::vector<std::string>& calls, std::size_t count = std::string::npos) {
  std::string text;
  for (std::size_t i = 0; i < calls.size() && i < count; ++i) text += calls[i];
  return text;
}

// Has to stay above kGoodMesh and kGoodLibrary: these strings are built at start-up in the order
// they are defined, and both use this one.
const std::string kComment = "# " + std::string(kMakerWebAddress) + "\r\n";
// The numbers follow from GoodModel's codes, where 0 gives minus the scale and 65535 plus the
// scale, with x negated. The first vertex, with codes 65535, 65535, 0 and scale (1.5, 2, 0.25),
// becomes -1.5 2 -0.25. Texture coordinates run from -128 to 128 with the second one negated, so
// codes 0 and 65535 give -128 -128. Faces count vertices from 1 and list the corners backwards:
// indices 0, 1, 2 are written as 3, 2, 1.
const std::string kGoodMesh = "# Varnok ojject, converted from vk0\r\n" + kComment +
                              "o Modell\r\n"
                              "v -1.5 2 -0.25\r\n"
                              "v 1.5 -2 0.25\r\n"
                              "v -1.5 -2 0.25\r\n"
                              "vt -128 -128\r\n"
                              "vt 128 128\r\n"
                              "vt -128 128\r\n"
                              "usemtl material_hull.png\r\n"
                              "f 3/3 2/2 1/1\r\n"
                              "usemtl material_sail.png\r\n"
                              "f 1/1 2/2 3/3\r\n";
const std::string kGoodLibrary = "# Varnok ojject, converted from vk0, MTL file\r\n# Material count: 2\r\n" + kComment +
                                 "newmtl material_hull.png\r\nmap_Kd hull.png\r\n\r\n"
                                 "newmtl material_sail.png\r\nmap_Kd sail.png\r\n\r\n";

// Runs a conversion and returns the message of the error that ended it.
std::string FailingRun(const std::string& source, const std::string& target, TestLog& log, TDecimalSymbol& symbol) {
  // Only vk0::Exception is caught. An error of an unrelated type leaves this function and fails
  // the test, so callers also check that the conversion reports its failures as that type.
  try {
    ConvertModel(source, target, log, symbol);
  } catch (const Exception& error) {
    return error.what();
  }
  ADD_FAILURE() << "the run did not fail";
  return "";
}

class ConvertModelTest : public ::testing::Test {
protected:
  TempDir dir;
  // A successful run changes this symbol, so tests that make several runs share its state from one
  // run to the next.
  TDecimalSymbol symbol{'.'}; // the runs' symbol, as a front end keeps it
};

TEST_F(ConvertModelTest, GoodRunLogsEveryStageAndWritesBothFiles) {
  const std::string source = dir.File("ship.vk0");
  WriteBytes(source, GoodModel().Build());
  TestLog log;
  ConvertModel(source, dir.File("ship.obj"), log, symbol);
  // Compares call by call, so a line split in two or merged with its neighbour fails here even if
  // the joined text is the same.
  EXPECT_EQ(log.calls, GoodRunLog(source));
  EXPECT_EQ(ReadBytes(dir.File("ship.obj")), kGoodMesh);
  EXPECT_EQ(ReadBytes(dir.File("ship.mtl")), kGoodLibrary);
}

// The cut is by length and looks for no dot: "model" loses "del" and gains "mtl", which gives
// "momtl".
TEST_F(ConvertModelTest, LibraryPathReplacesTheTargetsLastThreeCharacters) {
  const std::string source = dir.File("ship.vk0");
  WriteBytes(source, GoodModel().Build());
  TestLog log;
  ConvertModel(source, dir.File("model"), log, symbol);
  EXPECT_EQ(ReadBytes(dir.File("model")), kGoodMesh);
  EXPECT_EQ(ReadBytes(dir.File("momtl")), kGoodLibrary);
}

TEST_F(ConvertModelTest, TriangleCountRoundsTowardZero) {
  const struct {
    int indexCount;
    const char* line;
    int faceLines;
  } cases[] = {{7, "(2 triangles)\r\n", 2}, {10, "(3 triangles)\r\n", 3}};
  for (const auto& c : cases) {
    // Every index is 1, so each corner is written as 2/2 and the expected face lines are all
    // alike. With 7 indices, 7 / 3 gives 2 triangles and the seventh index is left out of the
    // mesh.
    std::vector<std::uint16_t> indices(static_cast<std::size_t>(c.indexCount), 1);
    WriteBytes(dir.File("m.vk0"), ModelFileBuilder().Indices(indices).Vertices({{}, {}}).Build());
    TestLog log;
    ConvertModel(dir.File("m.vk0"), dir.File("m.obj"), log, symbol);
    EXPECT_EQ(log.calls.at(4), c.line);
    const std::string mesh = ReadBytes(dir.File("m.obj"));
    // Keeps everything before the first face line, including its line end. Comparing the whole
    // mesh with this part plus the expected faces shows that exactly faceLines faces follow and
    // nothing comes after them.
    const std::string vertexPart = mesh.substr(0, mesh.find("\r\nf ") + 2);
    std::string faces;
    for (int i = 0; i < c.faceLines; ++i) faces += "f 2/2 2/2 2/2\r\n";
    EXPECT_EQ(mesh, vertexPart + faces) << c.indexCount;
  }
}

// Read as signed numbers, these two values would be logged as -1 and -2147483648. The model has no
// triangles at all, so the run also shows that a group pointing far outside the faces does not
// stop an OBJ conversion.
TEST_F(ConvertModelTest, GroupValuesAreLoggedUnsigned) {
  WriteBytes(dir.File("m.vk0"), ModelFileBuilder().Material("x", {0, 0xFFFFFFFFu, 0x80000000u, 0, 0}).Build());
  TestLog log;
  ConvertModel(dir.File("m.vk0"), dir.File("m.obj"), log, symbol);
  EXPECT_EQ(log.calls.at(10), "x faces- start:4294967295, count: 2147483648\r\n");
}

// Each row stops the run one stage further on, and the log shows how far it got. The header is
// logged field by field: the file cut to 10 bytes still logs two counts, and the signalling NaN
// (0x7F800001) stops the run before its scale line. An index count of -4 is logged as -1
// triangles, rounded toward zero, and is refused only after the header. In the last row the error
// names m.mtl and no group line is logged, so the library is created before the groups are
// reported and before the mesh.
TEST_F(ConvertModelTest, FailureEndsTheRunWithTheLogSoFar) {
  const std::string good = GoodModel().Build();
  const std::string header = "\r\nConversion started\r\nVk0 file: {src}\r\n";
  const std::string figures =
      "Number of textures: 2\r\nNumber of indices: 6\r\n(2 triangles)\r\nNumber of vertices: 3\r\n";
  const struct {
    const char* name;
    std::string source;  // under the test folder
    std::string bytes;   // written to source when not empty
    std::string target;  // under the test folder
    std::string log;     // {src} is the source's path
    std::string message; // or, when it begins with "Cannot create file", the file under the test folder
  } cases[] = {
      {"missing file", "absent.vk0", "", "a.obj", "\r\nConversion started\r\nERROR: Cant find vk0 file: {src}\r\n",
       "File not found"},
      {"missing file and folder", "absent/m.vk0", "", "a.obj",
       "\r\nConversion started\r\nERROR: Cant find vk0 file: {src}\r\n", "Invalid filename"},
      {"folder instead of file", "", "", "a.obj", "\r\nConversion started\r\nERROR: Cant find vk0 file: {src}\r\n",
       "File access denied"},
      {"file cut short", "m.vk0", good.substr(0, 10), "m.obj",
       header + "Number of textures: 2\r\nNumber of indices: 6\r\n(2 triangles)\r\n", "Read beyond end of file"},
      {"negative index count", "m.vk0", GoodModel().IndexCount(-4).Build(), "m.obj",
       header +
           "Number of textures: 2\r\nNumber of indices: -4\r\n(-1 triangles)\r\nNumber of vertices: 3\r\n"
           "Size of indices pack: " +
           kIndexPackSize + "\r\nSize of vertices pack: " + kVertexPackSize + "\r\nScale: (1.5,2,0.25)\r\n",
       "Range check error"},
      {"signalling NaN scale", "m.vk0", GoodModel().ScaleBits(0x3F800000, 0x7F800001, 0x3F800000).Build(), "m.obj",
       header + figures + "Size of indices pack: " + kIndexPackSize + "\r\nSize of vertices pack: " + kVertexPackSize +
           "\r\n",
       "Invalid floating point operation"},
      {"bad pack", "m.vk0", GoodModel().IndexPack("not zlib").Build(), "m.obj",
       header + figures + "Size of indices pack: 8\r\nSize of vertices pack: " + kVertexPackSize +
           "\r\nScale: (1.5,2,0.25)\r\n",
       "Data error"},
      {"target folder missing", "m.vk0", good, "missing/m.obj", Joined(GoodRunLog("{src}"), 10),
       "Cannot create file missing/m.mtl"},
  };
  for (const auto& c : cases) {
    TempDir folder;
    // An empty source stands for the folder itself, which gives the row that opens a folder as a
    // file.
    const std::string source = c.source.empty() ? folder.Path() : folder.File(c.source);
    // Rows without bytes write nothing, which is what makes their source missing.
    if (!c.bytes.empty()) WriteBytes(source, c.bytes);
    // The table is built before the case's folder exists, so the real path can only be put in
    // here.
    const auto fill = [&](std::string text) {
      for (auto at = text.find("{src}"); at != std::string::npos; at = text.find("{src}")) text.replace(at, 5, source);
      return text;
    };
    TestLog log;
    const std::string message = FailingRun(source, folder.File(c.target), log, symbol);
    const std::string unwritable = "Cannot create file ";
    // The rest of a create error depends on the path and on the system's error, so it is checked
    // through the path and ENOENT instead of a fixed text.
    if (c.message.starts_with(unwritable))
      EXPECT_TRUE(test::IsCreateError(message, folder.File(c.message.substr(unwritable.size())), ENOENT)) << c.name;
    else
      EXPECT_EQ(message, c.message) << c.name;
    EXPECT_EQ(log.Text(), fill(c.log)) << c.name;
  }
}

TEST_F(ConvertModelTest, NeitherFileIsReplacedWhenTheMeshCannotBeSaved) {
  const std::string source = dir.File("ship.vk0");
  WriteBytes(source, GoodModel().Build());
  const std::string unwritableMesh = dir.File("ship.obj");
  // A folder in the mesh's place makes creating the mesh fail with EISDIR, while the library
  // beside it could be written. That is the case where a careless order of steps would replace one
  // file of the pair and not the other.
  fs::create_directory(unwritableMesh);
  const struct {
    const char* name;
    std::string target;
    std::string message; // empty: the mesh cannot be created
  } cases[] = {
      {"mesh path is a folder", unwritableMesh, ""},
      // A device is never written, not even one that takes every byte.
      {"mesh path is a device", dir.File("full.obj"),
       "Cannot create file \"" + dir.File("full.obj") + "\". Not a regular file"},
  };
  if (fs::exists("/dev/full")) fs::create_symlink("/dev/full", dir.File("full.obj"));
  for (const auto& c : cases) {
    // exists follows the link, so this is false when the link was not made, and the row is skipped
    // on systems without the device.
    if (!fs::exists(c.target)) continue; // no /dev/full here
    const std::string library = c.target.substr(0, c.target.size() - 3) + "mtl";
    WriteBytes(library, "an older library");
    // Taken after the older library is written and just before the run, so that a temporary file
    // left behind by the failed save shows up as a difference.
    const auto before = FileNamesIn(dir.Path());
    TestLog log;
    const std::string message = FailingRun(source, c.target, log, symbol);
    if (c.message.empty())
      EXPECT_TRUE(test::IsCreateError(message, c.target, EISDIR)) << c.name;
    else
      EXPECT_EQ(message, c.message) << c.name;
    // The group report comes before the failed save, and nothing after it.
    EXPECT_EQ(log.Text(), Joined(GoodRunLog(source), 12)) << c.name;
    EXPECT_EQ(ReadBytes(library), "an older library") << c.name;
    EXPECT_EQ(FileNamesIn(dir.Path()), before) << c.name;
  }
}

TEST_F(ConvertModelTest, RunsAppendAndOnlyTheFirstWrittenScaleUsesTheLocaleSymbol) {
  const std::string source = dir.File("ship.vk0");
  WriteBytes(source, GoodModel().Build());
  // The log's symbol changes from ',' to '.' once a run gets to writing. The missing source never
  // gets that far, and the run whose target is its own source logs "1,5" and is then refused, so
  // the next run still logs "1,5". That run succeeds, and the one after it logs "1.5".
  symbol = TDecimalSymbol(','); // the user's symbol at start-up
  TestLog log;
  log.AppendLog("Program started\r\n");
  // Runs that fail before writing leave the symbol alone, even one that
  // logged its scale and was then refused its target.
  FailingRun(dir.File("absent.vk0"), dir.File("ship.obj"), log, symbol);
  const std::string failedRun = log.Text();
  FailingRun(source, source, log, symbol);
  ConvertModel(source, dir.File("ship.obj"), log, symbol);
  // The mesh has decimal points even in the run that logged its scale with a comma, so the switch
  // must come after the scale line and before the numbers of the mesh are written.
  EXPECT_EQ(ReadBytes(dir.File("ship.obj")), kGoodMesh);
  ConvertModel(source, dir.File("ship.obj"), log, symbol);
  EXPECT_EQ(log.Text(), failedRun + Joined(GoodRunLog(source, ','), 10) + Joined(GoodRunLog(source, ',')) +
                            Joined(GoodRunLog(source, '.')));
  EXPECT_EQ(ReadBytes(dir.File("ship.obj")), kGoodMesh);
}

// Most rows make two of the three paths, source, target and library, the same file. "shipmtl" does
// so by itself, since swapping its last three characters for "mtl" gives the same name. The link
// rows use different names for one file, so comparing path texts would not catch them.
TEST_F(ConvertModelTest, RunEndsBeforeWritingWhenAnOutputWouldReplaceTheSourceOrTheLibraryOrCannotBeNamed) {
  const struct {
    const char* name;
    std::string source; // under the test folder
    std::string target; // under the test folder unless it is short
    std::string message;
  } cases[] = {
      {"target is the source", "ship.vk0", "ship.vk0", "Target file is the source model file"},
      {"target spelled otherwise", "ship.vk0", "./../{folder}/ship.vk0", "Target file is the source model file"},
      {"target is a hard link to the source", "ship.vk0", "link.obj", "Target file is the source model file"},
      {"library is the source", "ship.mtl", "ship.obj", "Target file is the source model file"},
      {"target is the library", "ship.vk0", "ship.mtl", "Target file is the material library file"},
      {"target ending in mtl", "ship.vk0", "shipmtl", "Target file is the material library file"},
      {"library is a link to the target", "ship.vk0", "pair.obj", "Target file is the material library file"},
#ifdef _WIN32
      {"library differs from the target in case only", "ship.vk0", "ship.MTL",
       "Target file is the material library file"},
#endif
      {"target of two characters", "ship.vk0", "ab", ""},
      {"empty target", "ship.vk0", "", ""},
  };
  for (const auto& c : cases) {
    TempDir folder;
    const std::string source = folder.File(c.source);
    const std::string bytes = GoodModel().Build();
    WriteBytes(source, bytes);
    if (c.target == "link.obj") fs::create_hard_link(source, folder.File(c.target));
    if (c.target == "pair.obj") {
      WriteBytes(folder.File("pair.obj"), "an older mesh");
      fs::create_hard_link(folder.File("pair.obj"), folder.File("pair.mtl"));
    }
    // A target of fewer than three characters is passed as it is, because putting it under the
    // folder would make it long enough to have a library path.
    std::string target = c.target.size() < 3 ? c.target : folder.File(c.target);
    if (const auto at = target.find("{folder}"); at != std::string::npos)
      target.replace(at, 8, fs::path(folder.Path()).filename().string());
    const auto before = FileNamesIn(folder.Path());
    TestLog log;
    try {
      ConvertModel(source, target, log, symbol);
      ADD_FAILURE() << c.name << ": the run did not fail";
    } catch (const EArgumentError& error) {
      // Rows with an empty message check only the type of the error.
      if (!c.message.empty()) {
        EXPECT_EQ(error.what(), c.message) << c.name;
      }
    }
    // All these refusals come after the model is loaded and before the groups are reported, hence
    // 10 calls.
    EXPECT_EQ(log.Text(), Joined(GoodRunLog(source), 10)) << c.name;
    EXPECT_EQ(FileNamesIn(folder.Path()), before) << c.name;
    EXPECT_EQ(ReadBytes(source), bytes) << c.name;
  }
}

TEST_F(ConvertModelTest, GlbRunLogsAsTheObjRunAndWritesOneFile) {
  const std::string source = dir.File("ship.vk0");
  WriteBytes(source, GoodModel().Build());
  TestLog log;
  ConvertModel(source, dir.File("ship.glb"), log, symbol, {TOutputFormat::Glb, false, {}});
  EXPECT_EQ(log.calls, GoodRunLog(source));
  // The exact set of names shows that no material library is written beside a GLB.
  EXPECT_EQ(FileNamesIn(dir.Path()), (std::set<std::string>{"ship.vk0", "ship.glb"}));
  // Builds the expected file with the same library functions, so this checks that ConvertModel
  // saves what BuildGlb returns, not that those bytes form a valid GLB. The vertices have to be
  // unpacked first, as BuildGlb takes them from the mesh.
  TModelFile model = ReadModelFile(source, [](THeaderField, const TModelHeader&) {});
  UnpackVertices(model.PackedVertices, model.Header.Scale, model.Mesh.Vertices);
  // The node and the mesh are named after the model file.
  const std::vector<std::uint8_t> glb = BuildGlb(model.Header, model.Mesh, {.ModelName = "ship"});
  EXPECT_EQ(ReadBytes(dir.File("ship.glb")), std::string(glb.begin(), glb.end()));

  // Nor does a GLB run write over the model it reads.
  try {
    ConvertModel(source, source, log, symbol, {TOutputFormat::Glb, false, {}});
    ADD_FAILURE() << "the run did not fail";
  } catch (const ETargetError& error) {
    EXPECT_STREQ(error.what(), "Target file is the source model file");
  }
  EXPECT_EQ(ReadBytes(source), GoodModel().Build());
}

TEST_F(ConvertModelTest, ModelAGlbCannotHoldLeavesTheOlderFileAndTheObjRunStillWrites) {
  const std::string source = dir.File("ship.vk0");
  // Index 3 is one past the last of three vertices. The message counts from 1, so it speaks of
  // triangle 2 and vertex 4. GoodRunLog can still be used only because this change leaves the
  // index pack's compressed size the same.
  WriteBytes(source, GoodModel().Indices({0, 1, 2, 2, 1, 3}).Build());
  WriteBytes(dir.File("ship.glb"), "an older glb");
  const auto before = FileNamesIn(dir.Path());
  TestLog log;
  try {
    ConvertModel(source, dir.File("ship.glb"), log, symbol, {TOutputFormat::Glb, false, {}});
    ADD_FAILURE() << "the run did not fail";
  } catch (const Exception& error) {
    EXPECT_STREQ(error.what(), "Cannot write GLB: triangle 2 uses vertex 4, but the model has 3 vertices");
  }
  // The group report comes before the refusal, and nothing after it.
  EXPECT_EQ(log.Text(), Joined(GoodRunLog(source), 12));
  EXPECT_EQ(ReadBytes(dir.File("ship.glb")), "an older glb");
  EXPECT_EQ(FileNamesIn(dir.Path()), before);
  // The same model goes through as an OBJ, so the vertex check belongs to the GLB output and not
  // to the reading.
  ConvertModel(source, dir.File("ship.obj"), log, symbol);
  EXPECT_TRUE(fs::exists(dir.File("ship.obj")));
}

TEST_F(ConvertModelTest, MtllibNamesTheLibraryUnlessItsNameHoldsABlank) {
  const struct {
    std::string name;
    std::string meshStart;
    std::vector<std::string> warnings;
  } cases[] = {
      {"ship", "# Varnok ojject, converted from vk0\r\n" + kComment + "mtllib ship.mtl\r\no Modell\r\n", {}},
      {"my ship",
       "# Varnok ojject, converted from vk0\r\n" + kComment + "o Modell\r\n",
       {"Warning: the OBJ names no material library, because \"my ship.mtl\" holds a blank"}},
  };
  const std::string source = dir.File("model.vk0");
  WriteBytes(source, GoodModel().Build());
  // From the first vertex line on, both meshes equal kGoodMesh; only the lines before it depend on
  // the library's name.
  const std::string afterHead = kGoodMesh.substr(kGoodMesh.find("v "));
  for (const auto& c : cases) {
    std::vector<std::string> warnings;
    TestLog log;
    // The true asks for the mtllib line, which the runs with default options do not write.
    // Warnings go to the callback and not to the log, so the log must equal that of a plain run
    // even when the name holds a blank. The library is written in both cases.
    ConvertModel(source, dir.File(c.name + ".obj"), log, symbol,
                 {TOutputFormat::Obj, true, [&](const std::string& warning) { warnings.push_back(warning); }});
    EXPECT_EQ(log.calls, GoodRunLog(source)) << c.name;
    EXPECT_EQ(ReadBytes(dir.File(c.name + ".obj")), c.meshStart + afterHead) << c.name;
    EXPECT_EQ(ReadBytes(dir.File(c.name + ".mtl")), kGoodLibrary) << c.name;
    EXPECT_EQ(warnings, c.warnings) << c.name;
  }
}

// A log that runs out of memory on the call that starts with the given text.
class LogOutOfMemoryAt : public TestLog {
public:
  explicit LogOutOfMemoryAt(std::string start) : start_(std::move(start)) {}
  void AppendLog(const std::string& text) override {
    // Throws before the call is recorded, so calls ends with the line before the failing one.
    if (text.starts_with(start_)) throw std::bad_alloc();
    TestLog::AppendLog(text);
  }

private:
  std::string start_;
};

TEST_F(ConvertModelTest, MemoryRunningOutAnywhereInTheRunIsOutOfMemory) {
  const std::string source = dir.File("ship.vk0");
  WriteBytes(source, GoodModel().Build());
  const std::vector<std::string> good = GoodRunLog(source);
  // Each log call in turn, from before the reading to after the placing.
  for (std::size_t failing = 0; failing < good.size(); ++failing) {
    LogOutOfMemoryAt log(good[failing]);
    EXPECT_EQ(FailingRun(source, dir.File("ship.obj"), log, symbol), "Out of memory") << good[failing];
    EXPECT_EQ(log.calls, std::vector<std::string>(good.begin(), good.begin() + failing)) << good[failing];
  }
}

#if !defined(_WIN32) && !VK0_ADDRESS_SANITIZER // the sanitizer's shadow memory needs more address space than the limit
// With the address space limited, the arrays a header asks for cannot be
// had: the error says so instead of the program failing.
void ConvertWithAddressSpaceLimitedAndExit(const std::string& source, const std::string& target) {
  rlimit limit{};
  // Caps the address space at 1 GiB. The hard limit is lowered too, and an ordinary process cannot
  // raise it again, so this may only run in the child process of a death test.
  limit.rlim_cur = limit.rlim_max = rlim_t{1} << 30;
  setrlimit(RLIMIT_AS, &limit);
  TestLog log;
  TDecimalSymbol symbol('.');
  std::fputs(FailingRun(source, target, log, symbol).c_str(), stderr);
  // Ends the child at once, without exit handlers or static destructors. The message is already
  // out, because stderr is not buffered.
  std::_Exit(0);
}

using ConvertModelDeathTest = ConvertModelTest;

TEST_F(ConvertModelDeathTest, ArraysBeyondTheMemoryAvailableAreOutOfMemory) {
  const std::string source = dir.File("huge.vk0");
  // Only the count in the header is huge; the file itself stays small. 1,000,000,000 indices of
  // two bytes need about 1.86 GiB, more than the 1 GiB limit.
  WriteBytes(source, ModelFileBuilder().IndexCount(1000000000).Build());
  // The pattern must match all of stderr. A run that did not fail would print an empty string and
  // fail here, even though the exit code is 0 either way.
  EXPECT_EXIT(ConvertWithAddressSpaceLimitedAndExit(source, dir.File("huge.obj")), testing::ExitedWithCode(0),
              "^Out of memory$");
}
#endif

} // namespace
} // namespace vk0

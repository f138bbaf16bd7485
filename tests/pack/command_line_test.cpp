// The real vk0pack on the command line: its log, the files it names and
// refuses to write, its options and usage errors, and the exact message of
// each way a FILE fails to pack.
#include "pack/pack_support.h"

#include "os/platform.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vk0::pack::test {
namespace {

using vk0::test::ReadBytes;
using vk0::test::TempDir;
using vk0::test::WriteBytes;
namespace fs = std::filesystem;

// One triangle of one material, with normals (left out, with a warning)
// and no library beside it (named after usemtl, with a warning).
const std::string kObjText = "v 1 0 0\nv 0 1 0\nv 0 0 1\nvn 0 0 1\nusemtl hull\nf 1//1 2//1 3//1\n";

// Its log, and the warnings vk0pack prints about it.
std::string ObjLog(const std::string& path) {
  return "\nConversion started\nLoading data from: " + path +
         "\nOBJ holds no group values (Value0, Value3, Value4) and no Aux bytes: all written as 0\n"
         "Loaded and packed all data\nNumber of textures: 1\nNumber of indices: 3\n(1 triangles)\n"
         "Number of vertices: 3\nSize of indices pack: 14\nSize of vertices pack: 23\nScale: (1,1,1)\n"
         "hull faces- start:0, count: 1\nConversion ended\n\n";
}
std::string NormalsWarning(const std::string& path) {
  return "vk0pack: " + path + ": Warning: \"" + path + "\" has normals; they are left out\n";
}
std::string ObjWarnings(const std::string& path, const std::string& library) {
  return "vk0pack: " + path + ": Warning: \"" + path + "\" has no material library beside it (\"" + library +
         "\"); the materials are named after its usemtl lines\n" + NormalsWarning(path);
}

TEST(PackCommandLine, LogsEachStageAndWritesTheModelFileBesideTheSource) {
  TempDir dir;
  const std::string obj = dir.File("ship.obj");
  WriteBytes(obj, kObjText);

  const auto run = RunPack({obj});

  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, ObjLog(obj));
  EXPECT_EQ(run.err, ObjWarnings(obj, dir.File("ship.mtl")));
  EXPECT_EQ(ContentsOf(dir.File("ship.vk0")).IndexCount, 3);
}

TEST(PackCommandLine, NamesTheModelFileAfterTheExtensionOrInTheGivenPlace) {
  const struct {
    std::vector<std::string> args; // "@" stands for the folder
    std::string source;
    std::string written;
  } rows[] = {
      {{"@/v1.2/ship.obj"}, "v1.2/ship.obj", "v1.2/ship.vk0"}, // a folder's dot does not count
      {{"@/Ship.Final.OBJ"}, "Ship.Final.OBJ", "Ship.Final.vk0"},
      {{"-o", "@/out.bin", "@/ship.obj"}, "ship.obj", "out.bin"},
      {{"-d", "@/out", "@/models/ship.obj"}, "models/ship.obj", "out/ship.vk0"},
  };
  for (const auto& row : rows) {
    TempDir dir;
    for (const char* folder : {"v1.2", "out", "models"}) fs::create_directories(dir.File(folder));
    WriteBytes(dir.File(row.source), kObjText);
    std::vector<std::string> args = {"-q"};
    for (std::string arg : row.args) args.push_back(arg.starts_with("@") ? dir.Path() + arg.substr(1) : arg);

    const auto run = RunPack(args);

    EXPECT_EQ(run.status, 0) << row.source << ": " << run.err;
    EXPECT_EQ(ContentsOf(dir.File(row.written)).TextureCount, 1) << row.source;
  }
}

// FILEs from a NUL-separated list, packed with standard output closed at
// start (on Windows, the null device): the model files are the same as
// with the log printed.
TEST(PackCommandLine, PacksTheFilesOfAListWithStandardOutputClosed) {
  TempDir dir;
  const std::string first = dir.File("a b.obj"), second = dir.File("c.obj");
  for (const auto& path : {first, second}) WriteBytes(path, kObjText);
  WriteBytes(dir.File("list"), first + '\0' + second + '\0');
  ASSERT_EQ(RunPack({"-q", first}).status, 0);
  const std::string packed = ReadBytes(dir.File("a b.vk0"));
  fs::remove(dir.File("a b.vk0"));

#ifndef _WIN32
  const vk0::test::TStream output = vk0::test::TStream::Closed;
#else
  const vk0::test::TStream output = vk0::test::TStream::Null; // a Windows child starts with its streams open
#endif
  const auto run = RunPack({"-0", "--files-from", dir.File("list")}, {.Output = output});

  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadBytes(dir.File("a b.vk0")), packed);
  EXPECT_EQ(ReadBytes(dir.File("c.vk0")), packed);
}

// A walked folder stands for its .glb, .gltf and .obj files in any case,
// and -d mirrors its subfolders.
TEST(PackCommandLine, WalksAFolderForEveryEndingInAnyCase) {
  TempDir dir;
  for (const char* folder : {"in/a", "in/b", "out"}) fs::create_directories(dir.File(folder));
  WriteBytes(dir.File("in/a/Hull.OBJ"), kObjText);
  WriteBytes(dir.File("in/b/deck.Obj"), kObjText);
  WriteBytes(dir.File("in/b/notes.txt"), "not a model");
  ASSERT_EQ(RunPack({"-q", dir.File("in/a/Hull.OBJ"), "-o", dir.File("sail.vk0")}).status, 0);
  ASSERT_EQ(RunObj({"-q", "--format", "glb", "-o", dir.File("in/sail.GLB"), dir.File("sail.vk0")}).status, 0);

  const auto run = RunPack({"-q", "-r", "-d", dir.File("out"), dir.File("in")});

  EXPECT_EQ(run.status, 0) << run.err;
  // The walked files are named with the system's separator below the folder.
  const std::string in = dir.File("in"), separator = kWindows ? "\\" : "/";
  const std::string hull = in + separator + "a" + separator + "Hull.",
                    deck = in + separator + "b" + separator + "deck.";
  EXPECT_EQ(run.err, ObjWarnings(hull + "OBJ", hull + "mtl") + ObjWarnings(deck + "Obj", deck + "mtl"));
  for (const char* written : {"out/a/Hull.vk0", "out/b/deck.vk0", "out/sail.vk0"})
    EXPECT_EQ(ContentsOf(dir.File(written)).TextureCount, 1) << written;
  EXPECT_FALSE(fs::exists(dir.File("out/b/notes.vk0")));
}

// What would lose a file is refused: two FILEs making one model file
// (nothing is packed then), and a model file over a file the run reads.
TEST(PackCommandLine, RefusesOutputsThatMeetOtherFiles) {
  TempDir dir;
  WriteBytes(dir.File("x.obj"), kObjText);
  WriteBytes(dir.File("y.obj"), kObjText);
  WriteBytes(dir.File("x.glb"), "any bytes");
  WriteBytes(dir.File("x.mtl"), "newmtl hull\n");

  const auto both = RunPack({"-q", dir.File("y.obj"), dir.File("x.obj"), dir.File("x.glb")});
  EXPECT_EQ(both.status, 2);
  EXPECT_EQ(both.err, "vk0pack: " + dir.File("x.obj") + " and " + dir.File("x.glb") + " would both write " +
                          dir.File("x.vk0") + "; nothing was converted\n");
  EXPECT_FALSE(fs::exists(dir.File("y.vk0")));

  const struct {
    std::string target;
    std::string message;
  } rows[] = {
      {dir.File("x.obj"), "Target file is the file being packed"},
      {dir.File("x.mtl"), "Target file is the OBJ's material library"},
  };
  for (const auto& row : rows) {
    const std::string before = ReadBytes(row.target);
    const auto run = RunPack({"-q", "-o", row.target, dir.File("x.obj")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              NormalsWarning(dir.File("x.obj")) + "vk0pack: " + dir.File("x.obj") + ": " + row.message + ".\n");
    EXPECT_EQ(ReadBytes(row.target), before);
  }
}

TEST(PackCommandLine, UsageErrorsHelpAndVersion) {
  const struct {
    std::vector<std::string> args;
    int status;
    std::string err;
  } rows[] = {
      {{"--format", "glb", "x.obj"}, 2, "vk0pack: unknown option '--format'\n"},
      {{"--mtllib", "x.obj"}, 2, "vk0pack: unknown option '--mtllib'\n"},
      {{"--textures", "copy", "x.obj"}, 2, "vk0pack: unknown option '--textures'\n"},
      {{"-q"}, 2, "vk0pack: missing FILE\n"},
      {{"-o", "a.vk0", "x.obj", "y.obj"}, 2, "vk0pack: -o needs exactly one FILE\n"},
      {{"-j", "0", "x.obj"}, 2, "vk0pack: option '-j' needs a whole number from 1 to 1024\n"},
  };
  for (const auto& row : rows) {
    const auto run = RunPack(row.args);
    EXPECT_EQ(run.status, row.status) << row.err;
    EXPECT_EQ(run.err, row.err + "Try 'vk0pack --help' for more information.\n");
    EXPECT_EQ(run.out, "");
  }
  const auto help = RunPack({"--help", "--format"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: vk0pack [OPTION]... FILE...\nPack each FILE (.glb, .gltf or .obj"))
      << help.out;
  EXPECT_EQ(RunPack({"--version"}).out.substr(0, 8), "vk0pack ");
}

// Each way a FILE fails, with the exact line on the error stream; the
// batch goes on, and its status says that one failed.
TEST(PackCommandLine, EachFailureIsOneExactLine) {
  const std::string triangle = "v 1 0 0\nv 0 1 0\nv 0 0 1\n";
  std::string tooMany;
  for (int k = 0; k < 65537; ++k) tooMany += "v " + std::to_string(k) + " 0 0\n";
  for (int k = 0; k < 65537; ++k) tooMany += "vt 0 0\n";
  tooMany += "f 1/1 2/2 3/3\n";
  const struct {
    std::string name, bytes, line;
  } rows[] = {
      {"many.obj", tooMany,
       "Cannot write model file: the model has 65537 vertices, more than the 65536 a model file can hold."},
      {"ship.obj", triangle + "usemtl \xE8\x88\xB9\nf 1 2 3\n",
       "Cannot import \"@ship.obj\": material \"\xE8\x88\xB9\" has a character that Windows-1252 has no byte for."},
      {"long.obj", triangle + "usemtl " + std::string(51, 'a') + "\nf 1 2 3\n",
       "Cannot import \"@long.obj\": material \"" + std::string(51, 'a') +
           "\" is 51 bytes long; a model's names hold at most 50."},
      {"inf.obj", "v 1e39 0 0\nv 0 1 0\nv 0 0 1\nf 1 2 3\n",
       "Cannot import \"@inf.obj\": line 1: \"1e39\" is out of range."},
      {"broken.glb", "glTF\x02\x00\x00\x00garbage",
       "Cannot import \"@broken.glb\": Too short data size for glTF Binary."},
      {"notes.txt", "text", "Not a .glb, .gltf or .obj file."},
  };
  for (const auto& row : rows) {
    TempDir dir;
    const std::string path = dir.File(row.name), good = dir.File("good.obj");
    WriteBytes(path, row.bytes);
    WriteBytes(dir.File(fs::path(row.name).stem().string() + ".mtl"), "newmtl x\n");
    WriteBytes(good, kObjText);
    WriteBytes(dir.File("good.mtl"), "newmtl hull\n");
    std::string line = row.line;
    if (const auto at = line.find('@'); at != std::string::npos) line.replace(at, 1, dir.Path() + "/");

    const auto run = RunPack({"-q", path, good});

    EXPECT_EQ(run.status, 1) << row.name;
    EXPECT_EQ(run.err, "vk0pack: " + path + ": " + line + "\n" + NormalsWarning(good)) << row.name;
    EXPECT_FALSE(fs::exists(dir.File(fs::path(row.name).stem().string() + ".vk0"))) << row.name;
    EXPECT_TRUE(fs::exists(dir.File("good.vk0"))) << row.name;
  }
}

} // namespace
} // namespace vk0::pack::test

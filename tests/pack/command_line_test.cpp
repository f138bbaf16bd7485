// The real vk0pack on the command line: its log, the files it names and
// refuses to write, its options and usage errors, and the exact message of
// each way a FILE fails to pack.
#include "pack/pack_support.h"

#include "os/platform.h"
#include "support/test_helpers.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vk0::test {
namespace {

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

// One triangle of one textured material, its positions in a buffer file
// beside it.
std::string GltfWithBuffer(const std::string& buffer, const std::string& image) {
  return R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}], "nodes": [{"mesh": 0}],
    "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "material": 0}]}],
    "materials": [{"name": "hull", "pbrMetallicRoughness": {"baseColorTexture": {"index": 0}}}],
    "textures": [{"source": 0}], "images": [{"uri": ")" +
         image + R"("}],
    "buffers": [{"uri": ")" +
         buffer + R"(", "byteLength": 36}],
    "bufferViews": [{"buffer": 0, "byteLength": 36}],
    "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3",
                   "min": [0, 0, 0], "max": [1, 1, 1]}]})";
}

// Nothing a run reads is overwritten: a glTF's buffer, the libraries its
// mtllib line names, an image either names, each also through a link;
// refused before anything is written, the file left as it was. Across a
// batch, a model file that another FILE's run reads refuses the batch.
TEST(PackCommandLine, RefusesAModelFileOverAnythingTheRunReads) {
  TempDir dir;
  const float positions[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  WriteBytes(dir.File("x data.bin"), std::string(reinterpret_cast<const char*>(positions), sizeof positions));
  WriteBytes(dir.File("x.gltf"), GltfWithBuffer("x%20data.bin", "wood.png"));
  WriteBytes(dir.File("y.obj"), "mtllib lib.mtl spare.mtl\n" + kObjText);
  WriteBytes(dir.File("lib.mtl"), "newmtl hull\nmap_Kd maps/paint.png\n");
  WriteBytes(dir.File("spare.mtl"), "newmtl other\n");
  WriteBytes(dir.File("y.mtl"), "newmtl hull\n");
  WriteBytes(dir.File("wood.png"), "wood");
  fs::create_directory(dir.File("maps"));
  WriteBytes(dir.File("maps/paint.png"), "paint");
  const struct {
    std::string source, target, message;
  } rows[] = {
      {"x.gltf", "x data.bin", "Target file is a buffer or an image the source names"},
      {"x.gltf", "wood.png", "Target file is a buffer or an image the source names"},
      {"y.obj", "lib.mtl", "Target file is the OBJ's material library"},
      {"y.obj", "spare.mtl", "Target file is the OBJ's material library"},
      {"y.obj", "y.mtl", "Target file is the OBJ's material library"},
      {"y.obj", "maps/paint.png", "Target file is a buffer or an image the source names"},
  };
  for (const auto& row : rows) {
    for (const bool throughLink : {false, true}) {
      if (throughLink && kWindows) continue;
      SCOPED_TRACE(row.target + (throughLink ? " through a link" : ""));
      const std::string target = throughLink ? dir.File("link.vk0") : dir.File(row.target);
      if (throughLink) fs::create_symlink(dir.File(row.target), target);
      const std::string before = ReadBytes(dir.File(row.target));

      const auto run = RunPack({"-q", "-o", target, dir.File(row.source)});

      EXPECT_EQ(run.status, 1);
      const std::string line = "vk0pack: " + dir.File(row.source) + ": " + row.message + ".\n";
      EXPECT_TRUE(run.err.ends_with(line)) << run.err;
      EXPECT_EQ(ReadBytes(dir.File(row.target)), before);
      if (throughLink) fs::remove(target);
    }
  }

  fs::create_directory(dir.File("out"));
  WriteBytes(dir.File("out/b.obj"), "mtllib a.vk0\n" + kObjText);
  WriteBytes(dir.File("a.obj"), kObjText);
  const auto batch = RunPack({"-q", "-d", dir.File("out"), dir.File("a.obj"), dir.File("out/b.obj")});
  EXPECT_EQ(batch.status, 2);
  const std::string separator = kWindows ? "\\" : "/"; // -d joins with the system's own
  EXPECT_EQ(batch.err, "vk0pack: " + dir.File("a.obj") + " would write " + dir.File("out") + separator +
                           "a.vk0, which " + dir.File("out/b.obj") + " reads; nothing was converted\n");
  EXPECT_EQ(vk0::test::FileNamesIn(dir.File("out")), std::set<std::string>{"b.obj"});
}

#ifndef _WIN32
// Under a file-size limit (ulimit -f) a model file that does not fit fails
// as any write does, its older file staying, and the batch goes on.
TEST(PackCommandLine, AFileSizeLimitFailsOneFileAndTheBatchGoesOn) {
  TempDir dir;
  std::string big;
  for (int k = 0; k < 3000; ++k) big += "v " + std::to_string(k * 7919 % 3001) + " " + std::to_string(k) + " 0\n";
  for (int k = 1; k + 2 <= 3000; k += 3)
    big += "f " + std::to_string(k) + " " + std::to_string(k + 1) + " " + std::to_string(k + 2) + "\n";
  WriteBytes(dir.File("big.obj"), big);
  WriteBytes(dir.File("small.obj"), kObjText);
  WriteBytes(dir.File("big.vk0"), "older");
  vk0::test::TChildOptions options;
  options.Output = vk0::test::TStream::Null;

  const auto run = vk0::test::RunChild(
      "/bin/sh",
      {"-c", "ulimit -f 4; exec \"$0\" \"$@\"", VK0PACK_PATH, "-q", dir.File("big.obj"), dir.File("small.obj")},
      options); // 4 blocks of 512 bytes

  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Err, "vk0pack: " + dir.File("big.obj") + ": Stream write error.\n" +
                         ObjWarnings(dir.File("small.obj"), dir.File("small.mtl")));
  EXPECT_EQ(ReadBytes(dir.File("big.vk0")), "older");
  EXPECT_EQ(ContentsOf(dir.File("small.vk0")).IndexCount, 3);
}
#endif

TEST(PackCommandLine, UsageErrorsHelpAndVersion) {
  const struct {
    std::vector<std::string> args;
    int status;
    std::string err;
  } rows[] = {
      {{"--format", "glb", "x.obj"}, 2, "vk0pack: unknown option '--format'\n"},
      {{"--mtllib", "x.obj"}, 2, "vk0pack: unknown option '--mtllib'\n"},
      {{"--textures", "embed", "x.obj"},
       2,
       "vk0pack: --textures of vk0pack takes only copy: a model file holds no images\n"},
      {{"--textures", "copy", "--texture-dir", "d", "x.obj"}, 2, "vk0pack: unknown option '--texture-dir'\n"},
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
      {"draco.gltf",
       R"({"asset": {"version": "2.0"}, "extensionsUsed": ["KHR_draco_mesh_compression"],
           "extensionsRequired": ["KHR_draco_mesh_compression"]})",
       "Cannot import \"@draco.gltf\": it requires the glTF extension \"KHR_draco_mesh_compression\", which is not "
       "read."},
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
} // namespace vk0::test

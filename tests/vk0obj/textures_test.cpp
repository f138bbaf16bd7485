// The real vk0obj choosing the format by -o's name, and bringing textures
// along (--textures copy and embed): which files land where with which
// bytes, what is left alone, and the warnings in the order of the FILEs.
#include "cli/cli_test_support.h"

#include "cli/command_line.h"
#include "os/file_identity.h"
#include "os/folders.h"
#include "os/platform.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstring>
#include <filesystem>
#include <map>

namespace vk0::test {

using namespace vk0::cli;

namespace {

using Args = std::vector<std::string>;

// Only the signatures at the front are real, which is enough for tests that tell the formats apart
// by them. The dash after \xFF is needed: a hex escape runs on over hex digits, and the "a" that
// follows would be taken into it.
const std::string kPng = "\x89PNG\r\n\x1A\n-a png", kJpeg = "\xFF\xD8\xFF-a jpeg";

std::string Joined(const Args& args) {
  std::string joined;
  for (const auto& arg : args) joined += arg + " ";
  return joined;
}

// One triangle of three zeroed vertices, since these tests look only at the names. A name given
// twice makes two materials, which the tests of repeated textures rely on.
ModelFileBuilder WithMaterials(const std::vector<std::string>& names) {
  ModelFileBuilder model;
  model.Indices({0, 1, 2}).Vertices(std::vector<TPackedVertex>(3));
  for (const auto& name : names) model.Material(name, {0, 0, 1, 0, 0});
  return model;
}

// Every file below the folder, its path below it with "/" mapped to its bytes.
std::map<std::string, std::string> FilesBelow(const std::string& folder) {
  // A sorted map makes the comparison independent of the order in which the system lists the
  // folder.
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    if (entry.is_regular_file())
      files[std::filesystem::relative(entry.path(), folder).generic_string()] = ReadBytes(entry.path().string());
  return files;
}

// Expects a complete GLB. Its header takes 12 bytes, then come the JSON chunk's length (at 12) and
// type (at 16), so the text starts at byte 20.
nlohmann::json GlbJson(const std::string& path) {
  const std::string file = ReadBytes(path);
  std::uint32_t length = 0;
  std::memcpy(&length, file.data() + 12, 4);
  return nlohmann::json::parse(file.substr(20, length));
}

// An .obj or .glb ending in any case decides the format; with another ending such as x.bin,
// --format does, and without that it is OBJ. Options that clash with the resulting format are
// usage errors.
TEST(OutputFormat, ATargetEndingInGlbOrObjDecidesAndAGivenFormatMustAgree) {
  const struct {
    Args options;
    std::string target;
    std::string outcome; // "glb", "obj", or the usage error, TARGET standing for the path
  } rows[] = {
      {{}, "x.glb", "glb"},
      {{}, "x.GlB", "glb"},
      {{"--format", "glb"}, "x.glb", "glb"},
      {{"--format", "glb"}, "x.bin", "glb"},
      {{"--textures", "embed"}, "x.glb", "glb"},
      {{}, "x.obj", "obj"},
      {{}, "x.bin", "obj"},
      {{"--format", "obj"}, "x.OBJ", "obj"},
      {{"--format", "obj"}, "x.glb", "-o 'TARGET' names a GLB file, not --format obj"},
      {{"--format=glb"}, "x.Obj", "-o 'TARGET' names an OBJ file, not --format glb"},
      {{"--mtllib"}, "x.glb", "--mtllib is for OBJ files, not --format glb"},
      {{"--textures", "embed"}, "x.obj", "--textures embed is for GLB files: an OBJ can only name its textures"},
  };
  for (const auto& row : rows) {
    // A fresh folder for each row, because the listing below must show that row's files and no
    // others.
    TempDir dir;
    const std::string model = dir.File("ship.vk0"), target = dir.File(row.target);
    WriteBytes(model, GoodModel());
    Args args = row.options;
    args.insert(args.end(), {"-q", "-o", target, model});
    const auto run = RunProgram(args);
    const std::set<std::string> files = FileNamesIn(dir.Path());
    if (row.outcome == "glb") {
      EXPECT_EQ(run.status, kExitConverted) << Joined(args);
      EXPECT_EQ(ReadBytes(target).substr(0, 4), "glTF") << Joined(args);
      // A GLB comes alone, while an OBJ brings a library named after the target: x.bin as well as
      // x.OBJ gives x.mtl.
      EXPECT_EQ(files, (std::set<std::string>{"ship.vk0", row.target})) << Joined(args);
    } else if (row.outcome == "obj") {
      EXPECT_EQ(run.status, kExitConverted) << Joined(args);
      EXPECT_EQ(ReadBytes(target).substr(0, 9), "# Varnok ") << Joined(args);
      EXPECT_EQ(files, (std::set<std::string>{"ship.vk0", row.target, "x.mtl"})) << Joined(args);
    } else {
      std::string fault = row.outcome;
      // The message quotes the target's full path, which is known only now. The 6 is the length of
      // "TARGET"; faults without that word stay as they are.
      if (const auto at = fault.find("TARGET"); at != std::string::npos) fault.replace(at, 6, target);
      EXPECT_EQ(run.status, kExitUsage) << Joined(args);
      EXPECT_EQ(run.err, "vk0obj: " + fault + "\nTry 'vk0obj --help' for more information.\n");
      // Only the model is left, so the clash is found before an output is created.
      EXPECT_EQ(files, (std::set<std::string>{"ship.vk0"})) << Joined(args);
    }
  }
}

// A model whose textures lie beside it, in a folder of their own, under
// other case, in a subfolder the name gives with "\", under the UTF-8 form
// of its Windows-1252 name, or nowhere.
class TexturesTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Each texture's content is a short word of its own, so that a copy shows which file it came
    // from. Nothing writes missing.png, and the model says Blue.PNG where the disk has blue.png.
    for (const char* folder : {"models/sub", "extra", "out"}) std::filesystem::create_directories(dir.File(folder));
    std::vector<std::string> names = {"red.png", "green.png", "missing.png", "sub\\x.png", "Blue.PNG"};
    if (!kWindows) names.push_back("\xE9t\xE9.png"); // Windows' names are the code page's, not UTF-8
    WriteBytes(model, WithMaterials(names).Build());
    WriteBytes(dir.File("models/red.png"), "red");
    WriteBytes(dir.File("extra/green.png"), "green");
    WriteBytes(dir.File("models/sub/x.png"), "x");
    WriteBytes(dir.File("models/blue.png"), "blue");
    if (!kWindows) WriteBytes(dir.File("models/\xC3\xA9t\xC3\xA9.png"), "e");
  }

  // Must stay declared before the model's path, which is made from it: members are initialised in
  // the order of their declaration.
  TempDir dir;
  const std::string model = dir.File("models/ship.vk0");
};

// Copies take the name the model gives, not the one on disk: blue.png arrives as Blue.PNG, and
// "sub\x.png" as x.png in the subfolder sub.
TEST_F(TexturesTest, CopyPutsEachFoundTextureWhereTheOutputLooksAndWarnsOfTheMissingOne) {
  const struct {
    Args format;
    std::map<std::string, std::string> files; // below out/
  } rows[] = {
      {{}, {{"red.png", "red"}, {"green.png", "green"}, {"sub/x.png", "x"}, {"Blue.PNG", "blue"}}},
      {{"--format", "glb"}, {{"red.png", "red"}, {"green.png", "green"}, {"sub/x.png", "x"}, {"Blue.PNG", "blue"}}},
  };
  for (const auto& row : rows) {
    // Emptied for each row, or the textures copied beside the OBJ would hide one that the GLB run
    // failed to copy.
    std::filesystem::remove_all(dir.File("out"));
    std::filesystem::create_directory(dir.File("out"));
    Args args = row.format;
    args.insert(args.end(),
                {"-q", "--textures", "copy", "--texture-dir", dir.File("extra"), "-d", dir.File("out"), model});
    const auto run = RunProgram(args);
    EXPECT_EQ(run.status, kExitConverted) << Joined(args);
    EXPECT_EQ(run.err, "vk0obj: " + model + ": Warning: texture missing.png not found\n");
    std::map<std::string, std::string> files = FilesBelow(dir.File("out"));
    // Only the GLB row has format arguments, so "not empty" stands for GLB here; a row with
    // "--format obj" would need another test.
    const bool glb = !row.format.empty();
    // The converter's own outputs are taken out so that just the textures are compared; erasing a
    // name that is not there does nothing.
    for (const char* output : {"ship.obj", "ship.mtl", "ship.glb"}) files.erase(output);
    std::map<std::string, std::string> expected = row.files;
    // The accented name follows the output's encoding: the OBJ keeps the model's Windows-1252
    // bytes (E9), while the GLB's text is UTF-8 (C3 A9), and the copy must bear the name its
    // output refers to.
    if (!kWindows) expected[glb ? "\xC3\xA9t\xC3\xA9.png" : "\xE9t\xE9.png"] = "e";
    EXPECT_EQ(files, expected) << Joined(args);
  }
}

TEST_F(TexturesTest, ATextureAlreadyThereOrTheSameFileIsLeftAloneAndAnOtherIsReplaced) {
  // Beside the model, where the outputs look, every texture is already there.
  const TFileIdentity red = FileIdentityOf(dir.File("models/red.png"));
  // Without -d the outputs go beside the model, so for red.png the source and the destination are
  // one and the same file.
  const auto beside = RunProgram({"-q", "--textures", "copy", "--texture-dir", dir.File("extra"), model});
  EXPECT_EQ(beside.status, kExitConverted);
  // The identity shows that the file was not replaced by a new one with equal content, which the
  // bytes alone could not tell.
  EXPECT_EQ(FileIdentityOf(dir.File("models/red.png")), red);
  EXPECT_EQ(ReadBytes(dir.File("models/red.png")), "red");
  EXPECT_EQ(ReadBytes(dir.File("models/green.png")), "green"); // found in extra/, copied beside the model

  // In out/: the same bytes stay the same file, other bytes are replaced,
  // and a link to the texture itself stays a link.
  WriteBytes(dir.File("out/red.png"), "red");
  WriteBytes(dir.File("out/green.png"), "an older green");
  // Taken after the file is written and before the run, to be compared once the run is over.
  const TFileIdentity outRed = FileIdentityOf(dir.File("out/red.png"));
  // The link leads to the very texture that Blue.PNG is found as, so copying onto it would mean
  // copying a file over itself. Both the link and the bytes behind it are checked after the run.
  if (!kWindows) std::filesystem::create_symlink(dir.File("models/blue.png"), dir.File("out/Blue.PNG"));
  const auto run =
      RunProgram({"-q", "--textures", "copy", "--texture-dir", dir.File("extra"), "-d", dir.File("out"), model});
  EXPECT_EQ(run.status, kExitConverted);
  EXPECT_EQ(FileIdentityOf(dir.File("out/red.png")), outRed);
  EXPECT_EQ(ReadBytes(dir.File("out/green.png")), "green");
  if (!kWindows) {
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("out/Blue.PNG")));
    EXPECT_EQ(ReadBytes(dir.File("models/blue.png")), "blue");
  }
}

// Runs with one job and with four must print the same text, so the order may not depend on which
// file is finished first. The damaged b puts its error between the warnings of a and c.
TEST(Textures, WarningsComeInTheOrderOfTheFilesWithTheirFailures) {
  TempDir dir;
  std::filesystem::create_directory(dir.File("out"));
  const std::string a = dir.File("a.vk0"), b = dir.File("b.vk0"), c = dir.File("c.vk0"), d = dir.File("d.vk0");
  WriteBytes(a, WithMaterials({"gone-a.png"}).Build());
  WriteBytes(b, DamagedModel());
  WriteBytes(c, WithMaterials({"../up.png", "c.mtl", "c\\..\\..\\up.png"}).Build());
  // The texture is named twice but is to be warned of once.
  WriteBytes(d, WithMaterials({"gone-d.png", "gone-d.png"}).Build());
  WriteBytes(dir.File("up.png"), "up");
  WriteBytes(dir.File("c.mtl"), "not a library"); // found beside c.vk0, but out/c.mtl is c's library
  // The second pass finds the outputs of the first already in place and must end with the same
  // files and messages.
  for (const char* jobs : {"1", "4"}) {
    const auto run = RunProgram({"-q", "-j", jobs, "--textures", "copy", "-d", dir.File("out"), a, b, c, d});
    EXPECT_EQ(run.status, kExitSomeFailed);
    EXPECT_EQ(
        run.err,
        "vk0obj: " + a + ": Warning: texture gone-a.png not found\n" + "vk0obj: " + b + ": Data error.\n" +
            "vk0obj: " + c + ": Warning: texture ../up.png not copied: the name leads outside the output's folder\n" +
            "vk0obj: " + c + ": Warning: texture c.mtl not copied: it would replace the model file or an output\n" +
            "vk0obj: " + c +
            ": Warning: texture c\\..\\..\\up.png not copied: the name leads outside the output's folder\n" +
            "vk0obj: " + d + ": Warning: texture gone-d.png not found\n")
        << jobs;
    // The library's opening comment shows that the texture of the same name did not overwrite it.
    EXPECT_EQ(ReadBytes(dir.File("out/c.mtl")).substr(0, 2), "# ");
    // The damaged model leaves no output behind, and no texture has been copied.
    EXPECT_EQ(FileNamesIn(dir.File("out")),
              (std::set<std::string>{"a.obj", "a.mtl", "c.obj", "c.mtl", "d.obj", "d.mtl"}));
  }
}

// Windows' device names are never opened as textures (a serial port would
// hang the run, the console fail it): each gets a warning at once and the
// run succeeds. On Linux they are files like any other.
TEST(Textures, DeviceNamesAreNeverOpenedOnWindowsAndOrdinaryOnLinux) {
  const std::vector<std::string> devices = {"aux.png", "COM1.png", "CON.png", "nul"};
  TempDir dir;
  std::filesystem::create_directory(dir.File("out"));
  const std::string model = dir.File("m.vk0");
  WriteBytes(model, WithMaterials(devices).Build());
  // Only where these are ordinary names can files be made under them; on Windows the names go
  // without, and the warnings below are expected.
  if (!kWindows) {
    for (const auto& name : devices) WriteBytes(dir.File(name), kPng);
  }
  for (const auto& args :
       {Args{"--textures", "copy", "-d", dir.File("out")}, Args{"--textures", "embed", "-o", dir.File("out/m.glb")}}) {
    Args all = {"-q"};
    all.insert(all.end(), args.begin(), args.end());
    all.push_back(model);
    // Waiting with a limit turns a run that hangs on a device into a failed test instead of a test
    // that never ends.
    const auto run = StartProgram(all).Wait(std::chrono::seconds(20));
    ASSERT_FALSE(run.TimedOut) << Joined(all);
    EXPECT_EQ(run.Status, 0) << Joined(all);
    // Stays empty on Linux, where both runs must therefore be silent: even "nul", with no ending,
    // can be embedded because its bytes start with a PNG signature. On Windows there is one
    // warning for each name, in the order of the materials.
    std::string warnings;
    if (kWindows) {
      for (const auto& name : devices)
        warnings += "vk0obj: " + model + ": Warning: texture " + name + " not found: the name is a Windows device\r\n";
    }
    EXPECT_EQ(run.Err, warnings) << Joined(all);
  }
  // These copies come from the first of the two runs; the second puts its textures inside m.glb.
  if (!kWindows) {
    for (const auto& name : devices) EXPECT_EQ(ReadBytes(dir.File("out/" + name)), kPng) << name;
  }
}

TEST(Textures, EmbedStoresPngAndJpegByTheirSignatureAndNamesTheRest) {
  TempDir dir;
  const std::string model = dir.File("my boat.v2.vk0"), target = dir.File("out.glb");
  // Covers a PNG, a JPEG, a format that cannot be embedded, a missing file, and the first texture
  // again.
  WriteBytes(model, WithMaterials({"a.png", "b.png", "c.gif", "gone.png", "a.png"}).Build());
  WriteBytes(dir.File("a.png"), kPng);
  WriteBytes(dir.File("b.png"), kJpeg); // a JPEG under a PNG name
  WriteBytes(dir.File("c.gif"), "GIF89a");
  const auto run = RunProgram({"-q", "--textures", "embed", "-o", target, model});
  EXPECT_EQ(run.status, kExitConverted);
  EXPECT_EQ(run.err,
            "vk0obj: " + model +
                ": Warning: texture c.gif is neither PNG nor JPEG, so the GLB names it instead of holding it\n" +
                "vk0obj: " + model + ": Warning: texture gone.png not found\n");
  const nlohmann::json json = GlbJson(target);
  // There is an image for each material, in their order, yet both entries for a.png point at view
  // 4, so its bytes are stored once. The two textures that could not be embedded stay as names in
  // "uri".
  EXPECT_EQ(json["images"], nlohmann::json::parse(R"([{"bufferView": 4, "mimeType": "image/png"},
                                                      {"bufferView": 5, "mimeType": "image/jpeg"},
                                                      {"uri": "c.gif"}, {"uri": "gone.png"},
                                                      {"bufferView": 4, "mimeType": "image/png"}])"));
  const std::string file = ReadBytes(target);
  std::uint32_t jsonLength = 0;
  std::memcpy(&jsonLength, file.data() + 12, 4);
  // The JSON text starts at byte 20 and runs for jsonLength bytes; the binary chunk's length and
  // type take 8 more. The views' byteOffset counts from there.
  const std::size_t chunk = 20 + jsonLength + 8; // after the binary chunk's header
  for (const auto& [view, bytes] : {std::pair{4, kPng}, std::pair{5, kJpeg}}) {
    const nlohmann::json& bufferView = json["bufferViews"][view];
    // The length must be the texture's own, without any padding that follows it in the chunk.
    EXPECT_EQ(bufferView["byteLength"], bytes.size());
    EXPECT_EQ(file.substr(chunk + bufferView["byteOffset"].get<std::size_t>(), bytes.size()), bytes);
  }
  // The node and the mesh carry the model file's name.
  EXPECT_EQ(json["nodes"][0]["name"], "my boat.v2");
  // Only the last ending is dropped: "my boat.v2.vk0" keeps its ".v2" and its space.
  EXPECT_EQ(json["meshes"][0]["name"], "my boat.v2");
  // Embedding writes the GLB and nothing else: no library and no copied textures.
  EXPECT_EQ(FileNamesIn(dir.Path()), (std::set<std::string>{"my boat.v2.vk0", "a.png", "b.png", "c.gif", "out.glb"}));
}

} // namespace
} // namespace vk0::test

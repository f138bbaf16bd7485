// The real vk0obj bringing textures along (--textures copy and embed)
// where the files are planted to mislead it: links on the way to a copy,
// devices and pipes where a texture should be, copies that would replace
// what the same call converts or writes, two models' textures meeting in
// one place, and a file-size limit. Links, pipes and ulimit are POSIX.
#ifndef _WIN32
#include "cli/cli_test_support.h"

#include "cli/command_line.h"
#include "os/file_identity.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace vk0::test {

using namespace vk0::cli;

namespace {

namespace fs = std::filesystem;

std::string WithMaterials(const std::vector<std::string>& names) {
  ModelFileBuilder model;
  model.Indices({0, 1, 2}).Vertices(std::vector<TPackedVertex>(3));
  for (const auto& name : names) model.Material(name, {0, 0, 1, 0, 0});
  return model.Build();
}

std::string Warning(const std::string& model, const std::string& text) {
  return "vk0obj: " + model + ": Warning: texture " + text + "\n";
}

// Each planted file is refused with its warning and left exactly as it
// was, and the model's own outputs are written all the same. "@" in a
// warning stands for the folder.
TEST(HostileTextures, APlantedLinkDeviceOrPipeIsNeverFollowedNorRead) {
  const struct {
    std::string texture;                       // the model's one material name
    std::function<void(const TempDir&)> plant; // beside models/m.vk0 and in out/
    std::string warning;
  } rows[] = {
      {"wood.png", [](const TempDir& dir) { fs::create_symlink(dir.File("home/notes.txt"), dir.File("out/wood.png")); },
       "wood.png not copied: \"@/out/wood.png\" is a link"},
      {"maps/wood.png",
       [](const TempDir& dir) { fs::create_directory_symlink(dir.File("home"), dir.File("out/maps")); },
       "maps/wood.png not copied: \"@/out/maps\" is a link"},
      {"maps/wood.png", [](const TempDir& dir) { WriteBytes(dir.File("out/maps"), "a file"); },
       "maps/wood.png not copied: \"@/out/maps\" is not a folder"},
      {"zero.png", [](const TempDir& dir) { fs::create_symlink("/dev/zero", dir.File("models/zero.png")); },
       "zero.png not found: \"@/models/zero.png\" is not a regular file"},
      {"random.png", [](const TempDir& dir) { fs::create_symlink("/dev/urandom", dir.File("models/random.png")); },
       "random.png not found: \"@/models/random.png\" is not a regular file"},
      {"pipe.png", [](const TempDir& dir) { ASSERT_EQ(::mkfifo(dir.File("models/pipe.png").c_str(), 0644), 0); },
       "pipe.png not found: \"@/models/pipe.png\" is not a regular file"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.warning);
    TempDir dir;
    for (const char* folder : {"models", "out", "home"}) fs::create_directory(dir.File(folder));
    const std::string model = dir.File("models/m.vk0");
    WriteBytes(model, WithMaterials({row.texture}));
    WriteBytes(dir.File("models/wood.png"), "wood");
    fs::create_directory(dir.File("models/maps"));
    WriteBytes(dir.File("models/maps/wood.png"), "wood");
    WriteBytes(dir.File("home/notes.txt"), "notes");
    row.plant(dir);

    const auto run = RunProgram({"-q", "--textures", "copy", "-d", dir.File("out"), model});

    std::string warning = row.warning;
    warning.replace(warning.find('@'), 1, dir.Path());
    EXPECT_EQ(run.status, kExitConverted);
    EXPECT_EQ(run.err, Warning(model, warning));
    EXPECT_EQ(FileNamesIn(dir.File("home")), std::set<std::string>{"notes.txt"});
    EXPECT_EQ(ReadBytes(dir.File("home/notes.txt")), "notes");
    EXPECT_TRUE(fs::exists(dir.File("out/m.obj")));
  }
}

// The copies of one call respect everything it converts and writes: a
// texture that is another FILE or another model's output is not copied,
// and where two models find one place in different files, the first in
// the order of the FILEs stands (at one job at a time).
TEST(HostileTextures, ACopyNeverReplacesWhatTheCallOwnsAndTheFirstOfTwoSourcesStands) {
  TempDir dir;
  for (const char* folder : {"models", "other", "out"}) fs::create_directory(dir.File(folder));
  const std::string a = dir.File("models/a.vk0"), b = dir.File("models/b.vk0"), c = dir.File("out/c.vk0"),
                    d = dir.File("other/d.vk0"), e = dir.File("other/e.vk0");
  WriteBytes(a, WithMaterials({"b.obj", "b.mtl", "c.vk0", "wood.png", "same.png"}));
  WriteBytes(b, WithMaterials({"hull"}));
  WriteBytes(c, WithMaterials({"hull"}));
  WriteBytes(d, WithMaterials({"wood.png", "same.png"}));
  WriteBytes(e, WithMaterials({"same.png"}));
  for (const char* stale : {"models/b.obj", "models/b.mtl", "models/c.vk0"}) WriteBytes(dir.File(stale), "stale");
  WriteBytes(dir.File("models/wood.png"), "a's wood");
  WriteBytes(dir.File("other/wood.png"), "d's wood");
  WriteBytes(dir.File("models/same.png"), "same");
  WriteBytes(dir.File("other/same.png"), "same");
  const std::string model = ReadBytes(c);

  const auto run = RunProgram({"-q", "-j", "1", "--textures", "copy", "-d", dir.File("out"), b, a, c, d, e});

  EXPECT_EQ(run.status, kExitConverted);
  const std::string over = " not copied: it would replace the model file or an output";
  EXPECT_EQ(run.err, Warning(b, "hull not found") + Warning(a, "b.obj" + over) + Warning(a, "b.mtl" + over) +
                         Warning(a, "c.vk0" + over) + Warning(c, "hull not found") +
                         Warning(d, "wood.png not copied from \"" + dir.File("other/wood.png") + "\": \"" +
                                        dir.File("models/wood.png") + "\" with other bytes was copied there first"));
  EXPECT_EQ(ReadBytes(c), model);
  EXPECT_EQ(ReadBytes(dir.File("out/b.obj")).substr(0, 2), "# ");
  EXPECT_EQ(ReadBytes(dir.File("out/wood.png")), "a's wood");
  EXPECT_EQ(ReadBytes(dir.File("out/same.png")), "same");
}

// With runs at once, which copy comes first varies, but never the outcome's
// sense: one copy stands, whole, and the other model's warning names it.
TEST(HostileTextures, TwoSourcesAtOnceLeaveOneCopyAndOneWarningNamingIt) {
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    TempDir dir;
    for (const char* folder : {"x", "y", "out"}) fs::create_directory(dir.File(folder));
    const std::string a = dir.File("x/a.vk0"), b = dir.File("y/b.vk0");
    WriteBytes(a, WithMaterials({"wood.png"}));
    WriteBytes(b, WithMaterials({"wood.png"}));
    const std::string xWood = dir.File("x/wood.png"), yWood = dir.File("y/wood.png");
    WriteBytes(xWood, std::string(1 << 20, 'x'));
    WriteBytes(yWood, std::string(1 << 20, 'y'));

    const auto run = RunProgram({"-q", "-j", "4", "--textures", "copy", "-d", dir.File("out"), a, b});

    EXPECT_EQ(run.status, kExitConverted);
    const std::string copied = ReadBytes(dir.File("out/wood.png"));
    const bool xFirst = copied == ReadBytes(xWood);
    EXPECT_TRUE(xFirst || copied == ReadBytes(yWood));
    const std::string& second = xFirst ? b : a;
    EXPECT_EQ(run.err, Warning(second, "wood.png not copied from \"" + (xFirst ? yWood : xWood) + "\": \"" +
                                           (xFirst ? xWood : yWood) + "\" with other bytes was copied there first"));
  }
}

// A copy is a new file of the user's: its access comes from the umask
// (022 for the child), not from the texture it copies.
TEST(HostileTextures, ACopysModeComesFromTheUmask) {
  TempDir dir;
  fs::create_directory(dir.File("out"));
  const std::string model = dir.File("m.vk0");
  WriteBytes(model, WithMaterials({"private.png", "open.png"}));
  WriteBytes(dir.File("private.png"), "private");
  WriteBytes(dir.File("open.png"), "open");
  fs::permissions(dir.File("private.png"), static_cast<fs::perms>(0600));
  fs::permissions(dir.File("open.png"), static_cast<fs::perms>(0777));

  ASSERT_EQ(RunProgram({"-q", "--textures", "copy", "-d", dir.File("out"), model}).status, kExitConverted);

  for (const char* copy : {"out/private.png", "out/open.png"})
    EXPECT_EQ(static_cast<unsigned>(fs::status(dir.File(copy)).permissions()), 0644u) << copy;
}

// Embedding knows every texture's size before it reads any: textures a GLB
// cannot hold together are refused without taking their memory (the files
// here are sparse, so they take no disk either), and a device is not read.
TEST(HostileTextures, EmbeddingRefusesWhatNoGlbHoldsBeforeReadingAndReadsNoDevice) {
  TempDir dir;
  const std::string big = dir.File("big.vk0"), device = dir.File("device.vk0");
  WriteBytes(big, WithMaterials({"a.png", "b.png", "c.png"}));
  for (const char* name : {"a.png", "b.png", "c.png"}) {
    WriteBytes(dir.File(name), "\x89PNG\r\n\x1A\n");
    fs::resize_file(dir.File(name), 1'500'000'000);
  }
  WriteBytes(device, WithMaterials({"zero.png"}));
  fs::create_symlink("/dev/zero", dir.File("zero.png"));
  constexpr bool kSanitized = VK0_ADDRESS_SANITIZER || VK0_THREAD_SANITIZER;
  vk0::test::TChildOptions limited;
  limited.AddressSpaceLimit = 1'000'000'000; // far below any one texture

  const auto named = RunProgram({"-q", "--textures", "embed", "-o", dir.File("device.glb"), device},
                                kSanitized ? vk0::test::TChildOptions{} : limited);
  EXPECT_EQ(named.status, kExitConverted);
  EXPECT_EQ(named.err, Warning(device, "zero.png not found: \"" + dir.File("zero.png") + "\" is not a regular file"));
  // The sanitizers' shadow memory needs more address space than any limit
  // that would show a texture read, and without one a build that read them
  // would take 4.5 GB.
  if (kSanitized) GTEST_SKIP() << "the textures' size check needs an address-space limit";

  const auto refused = RunProgram({"-q", "--textures", "embed", "-o", dir.File("big.glb"), big}, limited);

  EXPECT_EQ(refused.status, kExitSomeFailed);
  EXPECT_EQ(refused.err, "vk0obj: " + big +
                             ": Cannot write GLB: the model needs 4500000000 bytes, more than the 4294967295 a GLB "
                             "file can hold.\n");
  EXPECT_FALSE(fs::exists(dir.File("big.glb")));
}

// Under a file-size limit a write fails as any other does: the FILE is
// reported, its older files stay, and the batch goes on (the signal the
// limit sends would otherwise end the program silently).
TEST(HostileTextures, AFileSizeLimitFailsOneFileAndTheBatchGoesOn) {
  TempDir dir;
  fs::create_directory(dir.File("out"));
  const std::string big = dir.File("big.vk0"), small = dir.File("small.vk0");
  std::vector<std::uint16_t> indices(3 * 300); // its mesh is larger than the limit, its library is not
  for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<std::uint16_t>(i % 3);
  WriteBytes(big, ModelFileBuilder()
                      .Material("hull", {0, 0, 300, 0, 0})
                      .Indices(indices)
                      .Vertices(std::vector<TPackedVertex>(3))
                      .Build());
  WriteBytes(small, WithMaterials({"hull"}));
  WriteBytes(dir.File("out/big.obj"), "older");
  vk0::test::TChildOptions options;
  options.Output = vk0::test::TStream::Null;

  const auto run = vk0::test::RunChild(
      "/bin/sh", {"-c", "ulimit -f 8; exec \"$0\" \"$@\"", kProgramPath, "-q", "-d", dir.File("out"), big, small},
      options); // 8 blocks of 512 bytes

  EXPECT_EQ(run.Status, kExitSomeFailed);
  EXPECT_EQ(run.Err, "vk0obj: " + big + ": Stream write error.\n");
  EXPECT_EQ(ReadBytes(dir.File("out/big.obj")), "older");
  EXPECT_FALSE(fs::exists(dir.File("out/big.mtl")));
  EXPECT_TRUE(fs::exists(dir.File("out/small.obj")));
}

} // namespace
} // namespace vk0::test
#endif

// The real vk0obj making previews: named by -o's ending or --format png,
// a folder of previews of a walked archive, the texture folders searched,
// and the picture's size as asked.
#include "cli/cli_test_support.h"

#include "render/image_codecs.h"
#include "support/model_builder.h"
#include "support/test_helpers.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vk0::test {

using namespace vk0::cli;

namespace {

// One face and one material, whose texture name is the only thing that differs between the tests.
// It is returned unbuilt, so callers turn it into file bytes with Build().
ModelFileBuilder Triangle(const std::string& texture) {
  ModelFileBuilder model;
  model
      .Vertices({{0, 0, 32768, 32768, 32768, 0, 0},
                 {65535, 0, 32768, 33024, 32768, 0, 0},
                 {32768, 65535, 32768, 32768, 32512, 0, 0}})
      .Indices({0, 1, 2})
      .Material(texture, {0, 0, 1, 0, 0});
  return model;
}

// A missing file gives nullopt, so a picture that was not written fails the caller's ASSERT_TRUE
// instead of being read.
std::optional<TRgbaImage> ImageAt(const std::string& path) {
  if (!std::filesystem::exists(path)) return std::nullopt;
  const std::string bytes = ReadBytes(path);
  return DecodeImage({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

// The three rows cover the three places an output can go: the path from -o, beside the model, and
// the folder from -d. The first gives no --size and so pins the default of 512.
TEST(PreviewCommandLine, WritesAPictureWhereTheOutputWouldGo) {
  const struct {
    std::vector<std::string> args; // after the model's path is put last
    std::string picture;           // below the folder
    unsigned size;
  } rows[] = {
      {{"-o", "look.PNG"}, "look.PNG", 512},
      {{"--format", "png", "--size", "40"}, "m/ship.png", 40},
      {{"--format=png", "-q", "-d", "out", "--size=1500"}, "out/ship.png", 1500},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.picture);
    TempDir dir;
    std::filesystem::create_directories(dir.File("m"));
    std::filesystem::create_directories(dir.File("out"));
    WriteBytes(dir.File("m/ship.vk0"), Triangle("").Build());
    std::vector<std::string> args;
    // The temporary folder is not known when the rows are written, so "look.PNG" and "out" become
    // paths inside it here. A new row with another path must be added to this test, or its path
    // stays relative to the working directory.
    for (const auto& arg : row.args) args.push_back(arg == "look.PNG" || arg == "out" ? dir.File(arg) : arg);
    args.push_back(dir.File("m/ship.vk0"));
    const auto run = RunProgram(args);
    EXPECT_EQ(run.status, 0) << run.err;
    const auto image = ImageAt(dir.File(row.picture));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Width, row.size);
    EXPECT_EQ(image->Height, row.size);
    // The picture takes the place of the OBJ instead of coming in addition to it.
    EXPECT_FALSE(std::filesystem::exists(dir.File("m/ship.obj")));
  }
}

// The walk must find b.VK0 despite its upper-case ending and keep its subfolder, so
// archive/ships/b.VK0 becomes previews/ships/b.png.
TEST(PreviewCommandLine, PreviewsAWholeArchiveWithTheTextureFolders) {
  TempDir dir;
  std::filesystem::create_directories(dir.File("archive/ships"));
  std::filesystem::create_directories(dir.File("textures"));
  std::filesystem::create_directories(dir.File("previews"));
  WriteBytes(dir.File("archive/a.vk0"), Triangle("wood.png").Build());
  WriteBytes(dir.File("archive/ships/b.VK0"), Triangle("sail.png").Build());
  // One texture in a folder of its own, found there; the other nowhere.
  TRgbaImage wood{2, 2, std::vector<std::uint8_t>(16, 200)};
  std::string png;
  // The encoder hands over its bytes through a callback, so they are appended in case they come in
  // several pieces.
  EncodePng(wood, [&png](const std::uint8_t* data, std::size_t count) {
    png.append(reinterpret_cast<const char*>(data), count);
  });
  WriteBytes(dir.File("textures/wood.png"), png);

  const auto run = RunProgram({"-q", "--format", "png", "--size", "32", "--texture-dir", dir.File("textures"), "-r",
                               "-d", dir.File("previews"), dir.File("archive")});
  // A texture that is not found costs a warning, not the run's success.
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err.find("Warning: texture wood.png"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("Warning: texture sail.png not found"), std::string::npos) << run.err;
  // The second picture must exist too, although its texture was nowhere to be found.
  for (const char* picture : {"previews/a.png", "previews/ships/b.png"}) {
    const auto image = ImageAt(dir.File(picture));
    ASSERT_TRUE(image) << picture;
    EXPECT_EQ(image->Width, 32u);
  }
}

} // namespace
} // namespace vk0::test

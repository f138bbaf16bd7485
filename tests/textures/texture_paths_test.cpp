// Finding a texture by the name a model gives it, where an output looks for
// it, and which images a GLB may hold.
#include "textures/texture_paths.h"

#include "os/file_identity.h"
#include "os/folders.h"
#include "os/platform.h"
#include "support/model_builder.h"
#include "textures/texture_files.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vk0 {
namespace {

using test::TempDir;
using test::WriteBytes;

// The path of the parts below the folder, joined as the system joins them.
std::string Below(const std::string& folder, std::initializer_list<const char*> parts) {
  std::string path = folder;
  for (const char* part : parts) path = JoinPath(path, part);
  return path;
}

TEST(TextureDestination, TheObjLooksAtTheNamesBytesTheGlbAtItsUtf8AndBothTakeBackslashesAsFolders) {
  const struct {
    std::string name;
    std::string obj, glb; // below "out"; "" where the name is refused
  } rows[] = {
      {"red.png", "red.png", "red.png"},
      {"sub\\x.png", "sub/x.png", "sub/x.png"},
      {"a//b\\\\c.png", "a/b/c.png", "a/b/c.png"},
      {"\xE9t\xE9.png", "\xE9t\xE9.png", kWindows ? "\xE9t\xE9.png" : "\xC3\xA9t\xC3\xA9.png"},
      {"../x.png", "", ""},
      {"sub\\..\\..\\x.png", "", ""},
      {"/etc/x.png", "", ""},
      {"\\x.png", "", ""},
      {"c:x.png", "", ""},
      {"a/./x.png", "", ""},
      {std::string("a\0b.png", 7), "", ""},
      {"/", "", ""},
  };
  for (const auto& row : rows) {
    const auto expected = [](const std::string& below) -> std::optional<std::string> {
      if (below.empty()) return std::nullopt;
      return JoinPath("out", NativeSeparators(below));
    };
    EXPECT_EQ(TextureDestination("out", row.name, TOutputFormat::Obj), expected(row.obj)) << row.name;
    EXPECT_EQ(TextureDestination("out", row.name, TOutputFormat::Glb), expected(row.glb)) << row.name;
  }
}

// Each part of the name matched by its bytes, then by its Windows-1252
// text as UTF-8, then either without case; the folders tried in order.
TEST(FindTexture, ExactBytesThenUtf8ThenCaseBlindInEachFolderInTurn) {
  TempDir dir;
  const std::string first = dir.File("first"), second = dir.File("second");
  for (const auto& folder : {first, second, Below(first, {"sub"}), Below(first, {"Deep"})})
    std::filesystem::create_directories(folder);
  for (const auto& file : {Below(first, {"red.png"}), Below(second, {"red.png"}), Below(second, {"green.png"}),
                           Below(first, {"Blue.png"}), Below(first, {"sub", "x.png"}), Below(first, {"Deep", "Y.png"}),
                           Below(first, {"ab.png"}), Below(first, {"AB.PNG"})})
    WriteBytes(file, "texture");
  if (!kWindows) {
    WriteBytes(Below(first, {"\xC3\xA9t\xC3\xA9.png"}), "utf-8 name");
    WriteBytes(Below(second, {"\xE8.png"}), "windows-1252 name");
  }
  const struct {
    std::string name;
    std::string found; // "" for none
    bool posixOnly = false;
  } rows[] = {
      {"red.png", Below(first, {"red.png"})},
      {"green.png", Below(second, {"green.png"})},
      {"blue.PNG", Below(first, {"Blue.png"})},
      {"ab.png", Below(first, {"ab.png"})},
      {"sub\\x.png", Below(first, {"sub", "x.png"})},
      {"deep/y.PNG", Below(first, {"Deep", "Y.png"})},
      {"\xE9t\xE9.png", Below(first, {"\xC3\xA9t\xC3\xA9.png"}), true},
      {"\xC9T\xC9.PNG", Below(first, {"\xC3\xA9t\xC3\xA9.png"}), true},
      {"\xC3\xA9T\xC3\xA9.png", Below(first, {"\xC3\xA9t\xC3\xA9.png"}), true},
      {"\xC8.png", Below(second, {"\xE8.png"}), true},
      {"sub", ""},
      {"missing.png", ""},
      {"../first/red.png", ""},
  };
  // Compared as files on disk: Windows finds "blue.PNG" by its own spelling.
  for (const auto& row : rows) {
    if (row.posixOnly && kWindows) continue;
    const auto found = FindTexture(row.name, {first, second});
    ASSERT_EQ(found.has_value(), !row.found.empty()) << row.name;
    if (found) {
      EXPECT_EQ(FileIdentityOf(*found), FileIdentityOf(row.found)) << row.name << " found " << *found;
    }
  }
}

TEST(ImageMimeType, TheSignatureDecidesNotTheName) {
  const struct {
    std::vector<std::uint8_t> bytes;
    const char* type; // nullptr: none
  } rows[] = {
      {{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0}, "image/png"},
      {{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A}, nullptr},
      {{0xFF, 0xD8, 0xFF}, "image/jpeg"},
      {{0xFF, 0xD8}, nullptr},
      {{'G', 'I', 'F', '8', '9', 'a'}, nullptr},
      {{}, nullptr},
  };
  for (const auto& row : rows) {
    const auto type = ImageMimeType(row.bytes);
    EXPECT_EQ(type ? std::string(*type) : "none", row.type ? row.type : "none");
  }
}

} // namespace
} // namespace vk0

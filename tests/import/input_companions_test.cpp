// The files a source's run reads or names besides it, listed before any
// run: what a glTF's buffers and images and an OBJ's libraries and their
// images name, resolved beside the file that names them.
#include "import/input_companions.h"

#include "os/file_identity.h"
#include "support/model_builder.h"
#include "support/test_helpers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace vk0 {
namespace {

using vk0::test::TempDir;
using vk0::test::WriteBytes;

std::string GlbHolding(const std::string& json) {
  std::string file = "glTF";
  const auto word = [&file](std::uint32_t value) {
    char bytes[4];
    std::memcpy(bytes, &value, 4);
    file.append(bytes, 4);
  };
  word(2);
  word(static_cast<std::uint32_t>(12 + 8 + json.size()));
  word(static_cast<std::uint32_t>(json.size()));
  word(0x4E4F534A); // "JSON"
  return file + json;
}

TEST(InputCompanions, EachSourceListsWhatItNamesBesideIt) {
  const std::string buffers =
      R"({"buffers": [{"uri": "a%20b.bin"}, {"uri": "data:application/octet-stream;base64,AAAA"}, {}],
          "images": [{"uri": "maps/wood.png"}, {"bufferView": 0}]})";
  const struct {
    std::string name, bytes;
    std::vector<std::string> libraries, named; // below the folder
  } rows[] = {
      {"m.gltf", buffers, {}, {"a b.bin", "maps/wood.png"}},
      {"m.GLB", GlbHolding(buffers), {}, {"a b.bin", "maps/wood.png"}},
      {"m.glb", GlbHolding("not json"), {}, {}},
      {"m.glb", "glTF\x02", {}, {}},
      {"m.gltf", R"({"buffers": "not a list"})", {}, {}},
      {"m.obj", "v 0 0 0\n", {"m.mtl"}, {}},
      {"m.Obj",
       "mtllib one.mtl two.mtl\nmtllib three.mtl\n",
       {"one.mtl", "two.mtl", "three.mtl", "m.mtl"},
       {"one.png"}},
      {"m.vk0", "anything", {}, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name + ": " + row.bytes.substr(0, 40));
    TempDir dir;
    WriteBytes(dir.File(row.name), row.bytes);
    WriteBytes(dir.File("one.mtl"), "newmtl a\nmap_Kd one.png\n");
    const auto listed = InputCompanions(dir.File(row.name));
    // Compared by what the paths reach, as their users compare them: the
    // system's separators may differ.
    const auto reached = [](const std::vector<std::string>& paths) {
      std::vector<TFileIdentity> identities;
      for (const auto& path : paths) identities.push_back(FileIdentityOf(path));
      return identities;
    };
    std::vector<std::string> libraries, named;
    for (const auto& name : row.libraries) libraries.push_back(dir.File(name));
    for (const auto& name : row.named) named.push_back(dir.File(name));
    EXPECT_EQ(reached(listed.Libraries), reached(libraries));
    EXPECT_EQ(reached(listed.Named), reached(named));
    EXPECT_EQ(listed.Named.size(), named.size());
  }
}

} // namespace
} // namespace vk0

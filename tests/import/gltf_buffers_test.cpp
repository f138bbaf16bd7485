// What a glTF can make the reader read: buffer files only as far as their
// byteLength and only when a buffer view uses them, each file once, only
// ordinary files, no vertex made past what a model file holds, no extension
// the reader cannot read, and no message quoting the file at length.
#include "errors/import_errors.h"
#include "import/gltf_reader.h"

#include "support/model_builder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace vk0 {
namespace {

using test::TempDir;
using test::WriteBytes;

// One triangle's positions, 36 bytes.
std::string TriangleBytes() {
  const float positions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  std::string bytes(sizeof positions, '\0');
  std::memcpy(bytes.data(), positions, sizeof positions);
  return bytes;
}

// A glTF of one triangle whose positions lie in buffer 0, with the given
// buffers and further top-level members ("" for none).
std::string Gltf(const std::string& buffers, const std::string& more = "") {
  return R"({"asset": {"version": "2.0"}, "scenes": [{"nodes": [0]}], "nodes": [{"mesh": 0}],
    "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}],
    "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3"}],
    "bufferViews": [{"buffer": 0, "byteLength": 36}],
    "buffers": )" +
         buffers + more + "}";
}

std::string Outcome(const std::string& path) {
  try {
    return "read " + std::to_string(ReadGltfModel(path, nullptr).Vertices.size()) + " vertices";
  } catch (const std::exception& error) {
    return error.what();
  }
}

TEST(GltfBuffersTest, BufferFilesAreReadAsFarAsTheModelNeeds) {
  TempDir dir;
  const std::string bytes = TriangleBytes();
  WriteBytes(dir.File("tri.bin"), bytes);
  WriteBytes(dir.File("long.bin"), bytes + std::string(1000, 'x'));
  WriteBytes(dir.File("short.bin"), bytes.substr(0, 20));
  const std::string q = "Cannot import \"" + dir.Path() + "/";
  const struct {
    const char* Name;
    std::string Buffers, Outcome;
  } cases[] = {
      {"a file longer than its buffer", R"([{"byteLength": 36, "uri": "long.bin"}])", "read 3 vertices"},
      {"a file shorter than its buffer", R"([{"byteLength": 36, "uri": "short.bin"}])",
       q + "short.bin\": the file has 20 bytes, fewer than the 36 that are needed"},
      {"unused buffers naming missing and short files",
       R"([{"byteLength": 36, "uri": "tri.bin"}, {"byteLength": 4000000000, "uri": "short.bin"},
           {"byteLength": 8, "uri": "missing.bin"}])",
       "read 3 vertices"},
      {"one file for two buffers, the second longer",
       R"([{"byteLength": 36, "uri": "long.bin"}, {"byteLength": 1036, "uri": "./long.bin"}])" +
           std::string(R"(, "bufferViews": [{"buffer": 0, "byteLength": 36}, {"buffer": 1, "byteLength": 1036}])"),
       "read 3 vertices"},
      {"a folder", R"([{"byteLength": 36, "uri": "."}])",
       q + "model.gltf\": File read error : " + dir.Path() + "/. : File access denied"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string path = dir.File("model.gltf");
    // The later "bufferViews" member of the case replaces the first.
    WriteBytes(path, Gltf(c.Buffers));
    EXPECT_EQ(Outcome(path), c.Outcome);
  }
}

// Several buffers naming one file read it once, as far as the longest
// needs; buffers that no view uses are never read.
TEST(GltfBuffersTest, EachFileIsAskedForOnceAndOnlyForUsedBuffers) {
  const std::string bytes = TriangleBytes() + std::string(64, '\0');
  const std::string gltf = Gltf(R"([{"byteLength": 100, "uri": "b.bin"}, {"byteLength": 36, "uri": "b.bin"},
                                    {"byteLength": 99, "uri": "unused.bin"}, {"byteLength": 5, "uri": "b.bin"}])",
                                R"(, "bufferViews": [{"buffer": 1, "byteLength": 36}, {"buffer": 0, "byteLength": 4},
                                                     {"buffer": 3, "byteLength": 5}])");
  std::vector<std::pair<std::string, std::uint64_t>> asked;
  const TLooseModel model = ReadGltfModelFromBytes(
      gltf, "in/m.gltf",
      [&](const std::string& path, std::uint64_t byteCount) {
        asked.emplace_back(path, byteCount);
        return bytes.substr(0, byteCount);
      },
      nullptr);
  EXPECT_EQ(model.Vertices.size(), 3u);
  EXPECT_EQ(asked, (std::vector<std::pair<std::string, std::uint64_t>>{{"in/b.bin", 100}}));
}

// A GLB whose own chunk holds the triangle, beside buffers of files: the
// unused ones are never read, and the chunk stays where the JSON said.
TEST(GltfBuffersTest, AGlbKeepsItsChunkWhenItsUnusedBuffersAreDropped) {
  const auto glb = [](std::string json, const std::string& binary) {
    json.resize((json.size() + 3) / 4 * 4, ' ');
    const std::uint32_t header[5] = {0x46546C67, 2, static_cast<std::uint32_t>(28 + json.size() + binary.size()),
                                     static_cast<std::uint32_t>(json.size()), 0x4E4F534A};
    const std::uint32_t chunk[2] = {static_cast<std::uint32_t>(binary.size()), 0x004E4942};
    return std::string(reinterpret_cast<const char*>(header), sizeof header) + json +
           std::string(reinterpret_cast<const char*>(chunk), sizeof chunk) + binary;
  };
  const std::string file =
      glb(Gltf(R"([{"byteLength": 36}, {"byteLength": 5000000000, "uri": "huge.bin"},
                                        {"byteLength": 8, "uri": "small.bin"}])",
               R"(, "bufferViews": [{"buffer": 0, "byteLength": 36}, {"buffer": 2, "byteLength": 8}])"),
          TriangleBytes());
  std::vector<std::string> asked;
  const TLooseModel model = ReadGltfModelFromBytes(
      file, "m.glb",
      [&](const std::string& path, std::uint64_t byteCount) {
        asked.push_back(path);
        return std::string(byteCount, '\0');
      },
      nullptr);
  EXPECT_EQ(asked, std::vector<std::string>{"small.bin"});
  ASSERT_EQ(model.Vertices.size(), 3u);
  EXPECT_EQ(model.Vertices[1].X, -1.0f); // (1, 0, 0) of the file's own chunk
}

#ifndef _WIN32
// A pipe, a device or a link to one is no buffer file, and is not even
// opened when no view uses its buffer.
TEST(GltfBuffersTest, OnlyOrdinaryFilesAreRead) {
  TempDir dir;
  ASSERT_EQ(mkfifo(dir.File("pipe").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", dir.File("zero.bin"));
  WriteBytes(dir.File("tri.bin"), TriangleBytes());
  const std::string refusal = "\": it is not an ordinary file (a pipe, socket or device), which is not read";
  const struct {
    std::string Buffers, Outcome;
  } cases[] = {
      {R"([{"byteLength": 36, "uri": "pipe"}])", "Cannot import \"" + dir.File("pipe") + refusal},
      {R"([{"byteLength": 36, "uri": "zero.bin"}])", "Cannot import \"" + dir.File("zero.bin") + refusal},
      {R"([{"byteLength": 36, "uri": "tri.bin"}, {"byteLength": 36, "uri": "pipe"}])", "read 3 vertices"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Buffers);
    WriteBytes(dir.File("model.gltf"), Gltf(c.Buffers));
    EXPECT_EQ(Outcome(dir.File("model.gltf")), c.Outcome);
  }
}
#endif

// Every node placing a mesh makes its vertices anew: they are counted,
// as the accessors claim them, before one is made.
TEST(GltfBuffersTest, InstancesAreCountedAgainstTheVertexLimitFirst) {
  const auto instanced = [](int nodes, int count) {
    std::string children;
    for (int k = 0; k < nodes; ++k) children += std::string(k ? ", " : "") + "{\"mesh\": 0}";
    std::string roots;
    for (int k = 0; k < nodes; ++k) roots += std::string(k ? ", " : "") + std::to_string(k);
    return R"({"asset": {"version": "2.0"}, "scenes": [{"nodes": [)" + roots + R"(]}], "nodes": [)" + children +
           R"(], "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}, {"attributes": {"POSITION": 0}}]}],
           "accessors": [{"componentType": 5126, "count": )" +
           std::to_string(count) + R"(, "type": "VEC3"}]})";
  };
  const struct {
    int Nodes, Count;
    std::string Outcome;
  } cases[] = {
      {2, 32768, "read 65536 vertices"}, // each node's two primitives share their vertices
      {2, 32769, "Cannot write model file: the model has 65538 vertices, more than the 65536 a model file can hold"},
      {8, 1 << 24,
       "Cannot write model file: the model has 16777216 vertices, more than the 65536 a model file can hold"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Count);
    std::string outcome;
    try {
      outcome = "read " +
                std::to_string(
                    ReadGltfModelFromBytes(instanced(c.Nodes, c.Count), "i.gltf", nullptr, nullptr).Vertices.size()) +
                " vertices";
    } catch (const std::exception& error) {
      outcome = error.what();
    }
    EXPECT_EQ(outcome, c.Outcome);
  }
}

TEST(GltfBuffersTest, RequiredExtensionsTheReaderDoesNotReadRefuseTheFile) {
  const std::string buffer = R"([{"byteLength": 36, "uri": "data:application/octet-stream;base64,)"
                             R"(AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA"}])";
  const std::string longName(300, 'E');
  const struct {
    std::string More, Outcome;
  } cases[] = {
      {R"(, "extensionsRequired": ["KHR_draco_mesh_compression"], "extensionsUsed": ["KHR_draco_mesh_compression"])",
       "Cannot import \"x.gltf\": it requires the glTF extension \"KHR_draco_mesh_compression\", which is not read"},
      {R"(, "extensionsRequired": ["KHR_mesh_quantization", "VENDOR_unknown"])",
       "Cannot import \"x.gltf\": it requires the glTF extension \"VENDOR_unknown\", which is not read"},
      {R"(, "extensionsRequired": [")" + longName + "\"]",
       "Cannot import \"x.gltf\": it requires the glTF extension \"" + std::string(200, 'E') +
           "\xE2\x80\xA6\", which is not read"},
      {R"(, "extensionsRequired": ["KHR_mesh_quantization"])", "read 3 vertices"},
      {R"(, "extensionsUsed": ["KHR_draco_mesh_compression"])", "read 3 vertices"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.More);
    std::string outcome;
    try {
      outcome =
          "read " +
          std::to_string(ReadGltfModelFromBytes(Gltf(buffer, c.More), "x.gltf", nullptr, nullptr).Vertices.size()) +
          " vertices";
    } catch (const std::exception& error) {
      outcome = error.what();
    }
    EXPECT_EQ(outcome, c.Outcome);
  }
}

// A long URI or name in the library's reasons is cut at 200 bytes, before
// a character that would not fit whole.
TEST(GltfBuffersTest, MessagesQuoteNoMoreThan200BytesOfTheFile) {
  const std::string longUri = "data:application/octet-stream;base64," + std::string(1 << 20, 'A');
  const std::string reason = "Failed to decode 'uri' : " + longUri;
  std::string outcome;
  try {
    ReadGltfModelFromBytes(Gltf(R"([{"byteLength": 7, "uri": ")" + longUri + "\"}]"), "u.gltf", nullptr, nullptr);
  } catch (const std::exception& error) {
    outcome = error.what();
  }
  EXPECT_EQ(outcome, "Cannot import \"u.gltf\": " + reason.substr(0, 200) + "\xE2\x80\xA6");

  const struct {
    std::string Text, Quoted;
  } cuts[] = {
      {std::string(200, 'a'), std::string(200, 'a')},
      {std::string(201, 'a'), std::string(200, 'a') + "\xE2\x80\xA6"},
      {std::string(199, 'a') + "\xC3\xA9", std::string(199, 'a') + "\xE2\x80\xA6"}, // é would end at byte 201
      {std::string(198, 'a') + "\xE2\x82\xAC" + "z", std::string(198, 'a') + "\xE2\x80\xA6"},
      {std::string(197, 'a') + "\xE2\x82\xAC" + "z", std::string(197, 'a') + "\xE2\x82\xAC\xE2\x80\xA6"},
  };
  for (const auto& c : cuts) EXPECT_EQ(QuotedInput(c.Text), c.Quoted) << c.Text.size();
}

} // namespace
} // namespace vk0

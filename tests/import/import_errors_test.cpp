// Files that cannot become a model, each failing with its exact message
// (PATH stands for the file's path), never with a crash.
#include "errors/import_errors.h"
#include "import/gltf_reader.h"
#include "import/obj_reader.h"
#include "support/model_builder.h"

#include <gtest/gtest.h>

#include <string>

namespace vk0 {
namespace {

// Replaces each occurrence, searching again from the start of the text after every replacement. So
// the value must not contain the placeholder and the placeholder must not be empty, or the loop
// would not end.
std::string Replaced(std::string text, const std::string& placeholder, const std::string& value) {
  for (std::size_t at; (at = text.find(placeholder)) != std::string::npos;) text.replace(at, placeholder.size(), value);
  return text;
}

// A glTF of one triangle with the material and the parts given.
std::string Gltf(const std::string& materials, const std::string& nodes = R"([{"mesh": 0}])",
                 const std::string& accessorCount = "3") {
  // The arguments are spliced in as raw JSON, so a caller can break one part and leave the rest
  // valid. The embedded buffer is 36 bytes, three positions of 12 bytes: a count of "4" would need
  // 48. The primitive refers to material 0 whatever list is given, so "[]" leaves that reference
  // dangling.
  return R"({"asset": {"version": "2.0"}, "scenes": [{"nodes": [0]}], "nodes": )" + nodes +
         R"(, "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "material": 0}]}], "materials": )" +
         materials + R"(, "accessors": [{"bufferView": 0, "componentType": 5126, "count": )" + accessorCount +
         R"(, "type": "VEC3"}], "bufferViews": [{"buffer": 0, "byteLength": 36}],
           "buffers": [{"byteLength": 36, "uri": "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA"}]})";
}

TEST(ImportErrorsTest, EachFileFailsWithItsMessage) {
  // One byte over the 50 a name may have. With its first x exchanged for "é" it is 52 bytes in
  // UTF-8 but still 51 in Windows-1252, the number the message gives.
  const std::string fiftyOne(51, 'x');
  const struct {
    // The ending also picks the reader: ".obj" goes to the OBJ reader, anything else to the glTF
    // one.
    const char* File;
    std::string Content;
    std::string Message;
  } cases[] = {
      {"broken.gltf", "{\"asset\": ",
       "Cannot import \"PATH\": [json.exception.parse_error.101] parse error at line 1, column 11: syntax error while "
       "parsing value - unexpected end of input; expected '[', '{', or a literal"},
      {"broken.glb", "glTF\x02", "Cannot import \"PATH\": Too short data size for glTF Binary"},
      {"broken.obj", "v 0 0 0\nf 0 1 1\n", "Cannot import \"PATH\": line 2: \"0\" refers to no vertex"},
      {"far.obj", "v 0 0 0\nv 1 0 0\nf 1 2 3\n",
       "Cannot import \"PATH\": triangle 1 uses vertex 3, but there are 2 vertices"},
      {"far_uv.obj", "v 0 0 0\nvt 0 0\nf 1/1 1/1 1/2\n",
       "Cannot import \"PATH\": triangle 1 uses texture coordinate 2, but there are 1"},
      {"arrow.gltf", Gltf(R"([{"name": "material_\u2192.bmp"}])"),
       "Cannot import \"PATH\": material \"\u2192.bmp\" has a character that Windows-1252 has no byte for"},
      {"arrow.obj", "v 0 0 0\nusemtl material_\u2192.bmp\nf 1 1 1\n", // UTF-8, so not taken as bytes
       "Cannot import \"PATH\": material \"\u2192.bmp\" has a character that Windows-1252 has no byte for"},
      {"long.obj", "v 0 0 0\nusemtl material_" + fiftyOne + "\nf 1 1 1\n",
       "Cannot import \"PATH\": material \"" + fiftyOne + "\" is 51 bytes long; a model's names hold at most 50"},
      {"longer.obj", "v 0 0 0\nusemtl material_" + std::string(300, 'y') + "\nf 1 1 1\n",
       "Cannot import \"PATH\": material \"" + std::string(200, 'y') +
           "\u2026\" is 300 bytes long; a model's names hold at most 50"},
      {"long.gltf", Gltf(R"([{"name": "material_\u00e9)" + fiftyOne.substr(1) + R"("}])"),
       "Cannot import \"PATH\": material \"\u00e9" + fiftyOne.substr(1) +
           "\" is 51 bytes long; a model's names hold at most 50"},
      {"loop.gltf", Gltf(R"([{"name": "a"}])", R"([{"mesh": 0, "children": [0]}])"),
       "Cannot import \"PATH\": node 0 is reached twice in the node tree"},
      {"short.gltf", Gltf(R"([{"name": "a"}])", R"([{"mesh": 0}])", "4"),
       "Cannot import \"PATH\": accessor 0 does not fit its buffer"},
      {"no_material.gltf", Gltf("[]"),
       "Cannot import \"PATH\": mesh 0 refers to material 0, which the file does not have"},
  };
  test::TempDir dir;
  for (const auto& c : cases) {
    const std::string path = dir.File(c.File);
    test::WriteBytes(path, c.Content);
    try {
      // Only the exception matters here, so the model returned is dropped.
      std::string(c.File).ends_with(".obj") ? ReadObjModel(path, nullptr) : ReadGltfModel(path, nullptr);
      // Reached only when nothing was thrown. It does not end the test, so the remaining rows
      // still run.
      ADD_FAILURE() << c.File << " was read";
    } catch (const EImportError& error) {
      // The message must quote the path just as it was passed to the reader. An exception of
      // another type is not caught here and fails the test.
      EXPECT_EQ(error.what(), Replaced(c.Message, "PATH", path)) << c.File;
    }
  }
}

// 50 characters are 51 bytes in UTF-8 with an "é", and fit the record's 50.
TEST(ImportErrorsTest, ANameIsMeasuredInWindows1252Bytes) {
  const std::string name = "\u00e9" + std::string(49, 'x');
  // No buffer reader is needed, since the buffer is a data URI inside the JSON.
  const TLooseModel model =
      ReadGltfModelFromBytes(Gltf(R"([{"name": "material_)" + name + R"("}])"), "fits.gltf", nullptr, nullptr);
  // Stops the test before the first material is accessed if there is none.
  ASSERT_EQ(model.Materials.size(), 1u);
  // The "material_" prefix is gone and "é" has become the single byte E9, which makes 50 bytes.
  EXPECT_EQ(model.Materials[0].Text(), "\xE9" + std::string(49, 'x'));
}

} // namespace
} // namespace vk0

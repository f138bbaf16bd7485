// vk0pack --textures copy: each material's image, held in the glTF or named
// by it, written beside the model file under the name the model records,
// through the safe saving; what cannot be written is a warning.
#include "pack/pack_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vk0::test {
namespace {

namespace fs = std::filesystem;

const std::string kFixtures = VK0_IMPORT_FIXTURES;

std::vector<std::string> Names(const TContents& model) {
  std::vector<std::string> names;
  for (const TMaterialName& record : model.Materials) names.emplace_back(record.Text());
  return names;
}

// A GLB that Blender's exporter wrote, its images in it: "wood" a PNG,
// "bark" a JPEG (tools/make-blender-fixtures.py). The model names them
// wood.png and bark.jpg, and the copies are the bytes the GLB holds, which
// are the images' own files; a second run leaves the copies alone.
TEST(PackTextures, BlendersEmbeddedImagesGetTheirNamesAndAreCopiedOut) {
  TempDir dir;
  fs::create_directories(dir.File("out"));
  fs::copy_file(kFixtures + "/embedded_images.glb", dir.File("crate.glb"));

  const auto first = RunPack({"-q", "--textures", "copy", "-d", dir.File("out"), dir.File("crate.glb")});

  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.err, "");
  EXPECT_EQ(Names(ContentsOf(dir.File("out/crate.vk0"))), (std::vector<std::string>{"wood.png", "bark.jpg"}));
  EXPECT_EQ(ReadBytes(dir.File("out/wood.png")), ReadBytes(kFixtures + "/embedded_images/wood.png"));
  EXPECT_EQ(ReadBytes(dir.File("out/bark.jpg")), ReadBytes(kFixtures + "/embedded_images/bark.jpg"));
  const auto before = fs::last_write_time(dir.File("out/wood.png"));

  const auto second = RunPack({"-q", "--textures", "copy", "-d", dir.File("out"), dir.File("crate.glb")});

  EXPECT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(fs::last_write_time(dir.File("out/wood.png")), before);
  // Without the option the images stay inside the GLB.
  TempDir plain;
  fs::copy_file(kFixtures + "/embedded_images.glb", plain.File("crate.glb"));
  EXPECT_EQ(RunPack({"-q", plain.File("crate.glb")}).status, 0);
  EXPECT_FALSE(fs::exists(plain.File("wood.png")));
}

// One glTF whose materials cover each way: an image it names in a
// subfolder (copied beside the model file under its file name), an
// embedded one named already with its extension, an image that is missing,
// an embedded one whose name leads out of the folder, and one that would
// replace the model file itself.
TEST(PackTextures, ReferencedImagesAreCopiedAndWhatCannotBeIsAWarning) {
  TempDir dir;
  fs::create_directories(dir.File("in/tex"));
  fs::create_directories(dir.File("out"));
  WriteBytes(dir.File("in/tex/old wood.png"), "the referenced image's bytes");
  const std::string png = "\x89PNG\r\n\x1a\n";
  const std::string pngBase64 = "iVBORw0KGgo=";
  const std::string gltf = R"({"asset": {"version": "2.0"}, "scenes": [{"nodes": [0]}], "nodes": [{"mesh": 0}],
    "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "material": 0}, {"attributes": {"POSITION": 0}, "material": 1},
                               {"attributes": {"POSITION": 0}, "material": 2}, {"attributes": {"POSITION": 0}, "material": 3}]}],
    "materials": [{"name": "a", "pbrMetallicRoughness": {"baseColorTexture": {"index": 0}}},
                  {"name": "b", "pbrMetallicRoughness": {"baseColorTexture": {"index": 1}}},
                  {"name": "c", "pbrMetallicRoughness": {"baseColorTexture": {"index": 2}}},
                  {"name": "d", "pbrMetallicRoughness": {"baseColorTexture": {"index": 3}}}],
    "textures": [{"source": 0}, {"source": 1}, {"source": 2}, {"source": 3}],
    "images": [{"uri": "tex/old%20wood.png"}, {"name": "Leaf.PNG", "uri": "data:image/png;base64,)" +
                           pngBase64 + R"("},
               {"uri": "missing.png"}, {"name": "../up", "bufferView": 1, "mimeType": "image/png"}],
    "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3"}],
    "bufferViews": [{"buffer": 0, "byteLength": 36}, {"buffer": 0, "byteOffset": 36, "byteLength": 8}],
    "buffers": [{"byteLength": 44, "uri": "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAAiVBORw0KGgo="}]})";
  const std::string source = dir.File("in/m.gltf");
  WriteBytes(source, gltf);

  const auto run = RunPack({"-q", "--textures", "copy", source});

  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Names(ContentsOf(dir.File("in/m.vk0"))),
            (std::vector<std::string>{"old wood.png", "Leaf.PNG", "missing.png", "../up.png"}));
  const std::string warning = "vk0pack: " + source + ": Warning: texture ";
  EXPECT_EQ(run.err, warning + "missing.png not found\n" + warning +
                         "../up.png not copied: the name leads outside the output's folder\n");
  EXPECT_EQ(ReadBytes(dir.File("in/old wood.png")), "the referenced image's bytes");
  EXPECT_EQ(ReadBytes(dir.File("in/Leaf.PNG")), png);
  EXPECT_FALSE(fs::exists(dir.File("up.png")));
}

// An OBJ names its textures by its materials: each is found beside it, as
// vk0obj --textures copy finds them beside the model file.
TEST(PackTextures, AnObjsTexturesAreFoundByTheirNames) {
  TempDir dir;
  fs::create_directories(dir.File("out"));
  WriteBytes(dir.File("ship.obj"),
             "v 1 0 0\nv 0 1 0\nv 0 0 1\nusemtl material_hull.png\nf 1 2 3\n"
             "usemtl material_sail.png\nf 3 2 1\n");
  WriteBytes(dir.File("ship.mtl"), "newmtl material_hull.png\nmap_Kd hull.png\nnewmtl material_sail.png\n");
  WriteBytes(dir.File("hull.png"), "hull image");

  const auto run = RunPack({"-q", "--textures", "copy", "-d", dir.File("out"), dir.File("ship.obj")});

  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "vk0pack: " + dir.File("ship.obj") + ": Warning: texture sail.png not found\n");
  EXPECT_EQ(ReadBytes(dir.File("out/hull.png")), "hull image");
}

} // namespace
} // namespace vk0::test

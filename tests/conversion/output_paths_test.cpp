// Where a conversion's files go: the default target beside its source or in
// a folder, and the files a run writes for a target.
#include "conversion/output_paths.h"

#include "errors/errors.h"
#include "export/material_library_line.h"
#include "os/platform.h"

#include <gtest/gtest.h>

namespace vk0 {
namespace {

constexpr TOutputFormat kObj = TOutputFormat::Obj, kGlb = TOutputFormat::Glb;

TEST(OutputPaths, DefaultTargetSwapsTheLastThreeCharactersOfThePathOrOfTheName) {
  const std::string kSeparator = kWindows ? "\\" : "/"; // what JoinPath puts between folder and name
  const struct {
    std::string folder; // empty: beside the source
    std::string source;
    TOutputFormat format;
    std::string target;
  } rows[] = {
      {"", "models/ship.vk0", kObj, "models/ship.obj"},
      {"", "D:/M/SHIP.VK0", kObj, "D:/M/SHIP.obj"},
      {"", "model.k", kObj, "modeobj"}, // no extension is looked for
      {"", "models/ship.vk0", kGlb, "models/ship.glb"},
      {"out", "models/ship.vk0", kObj, "out" + kSeparator + "ship.obj"},
      {"out/", "models/ship.vk0", kGlb, "out/ship.glb"},
      {"/tmp", "ship.vk0", kObj, "/tmp" + kSeparator + "ship.obj"},
      // The name is what follows the system's last folder separator.
      {"out", "C:\\m\\ship.vk0", kObj, kWindows ? "out\\ship.obj" : "out/C:\\m\\ship.obj"},
  };
  for (const auto& row : rows) {
    const std::string target = row.folder.empty() ? DefaultTargetPath(row.source, row.format)
                                                  : DefaultTargetPathIn(row.folder, row.source, row.format);
    EXPECT_EQ(target, row.target) << row.folder << " " << row.source;
  }
}

TEST(OutputPaths, AnObjIsWrittenWithItsLibraryAGlbAlone) {
  const struct {
    std::string target;
    TOutputFormat format;
    std::vector<std::string> outputs;
  } rows[] = {
      {"out/ship.obj", kObj, {"out/ship.obj", "out/ship.mtl"}},
      {"t/x.mesh", kObj, {"t/x.mesh", "t/x.mmtl"}},
      {"out/ship.glb", kGlb, {"out/ship.glb"}},
      {"ab", kGlb, {"ab"}}, // a GLB needs no library path
  };
  for (const auto& row : rows) {
    EXPECT_EQ(OutputPathsFor(row.target, row.format), row.outputs) << row.target;
    if (row.format == kObj) {
      EXPECT_EQ(LibraryPathFor(row.target), row.outputs[1]);
    }
  }
}

TEST(OutputPaths, APathOrNameShorterThanThreeCharactersHasNoTarget) {
  EXPECT_THROW(DefaultTargetPath("ab", kObj), EArgumentError);
  EXPECT_THROW(DefaultTargetPathIn("out", "models/ab", kGlb), EArgumentError); // the name, not the path, counts
  EXPECT_THROW(LibraryPathFor("ab"), EArgumentError);
  EXPECT_THROW(OutputPathsFor("ab", kObj), EArgumentError);
}

// vk0pack's model file: the extension of the name swapped for "vk0", a
// name without one given ".vk0".
TEST(OutputPaths, APackedModelFileTakesTheNameWithoutItsExtension) {
  const struct {
    std::string source, model;
  } rows[] = {
      {"models/ship.glb", "models/ship.vk0"},
      {"SHIP.GLTF", "SHIP.vk0"},
      {"v1.2/ship", "v1.2/ship.vk0"},
      {"a.b.c.obj", "a.b.c.vk0"},
      {"ship.", "ship.vk0"},
      {".obj", ".vk0"},
  };
  for (const auto& row : rows) EXPECT_EQ(PackedModelPath(row.source), row.model) << row.source;
  EXPECT_THROW(PackedModelPath("models/"), EArgumentError);
}

// A GLB's node and mesh take the model file's name without its extension.
TEST(OutputPaths, TheModelsNameIsItsFileNameWithoutTheExtension) {
  const struct {
    std::string source, name;
  } rows[] = {
      {"models/ship.vk0", "ship"}, {"my boat.v2.vk0", "my boat.v2"}, {"v1.2/ship", "ship"}, {".vk0", ".vk0"},
      {"ship.", "ship"},
  };
  for (const auto& row : rows) EXPECT_EQ(ModelNameOf(row.source), row.name) << row.source;
}

TEST(OutputPaths, OnlyATargetEndingInGlbObjOrPngNamesAFormat) {
  const struct {
    std::string target;
    std::optional<TOutputFormat> format;
  } rows[] = {
      {"x.glb", kGlb},
      {"x.GLB", kGlb},
      {"x.obj", kObj},
      {"x.oBj", kObj},
      {"x.png", TOutputFormat::Png},
      {"x.PnG", TOutputFormat::Png},
      {"x.png.bin", std::nullopt},
      {"x.bin", std::nullopt},
      {"x.glb.bin", std::nullopt},
      {"glb", std::nullopt},
      {"x.gltf", std::nullopt},
  };
  for (const auto& row : rows) EXPECT_EQ(FormatNamedBy(row.target), row.format) << row.target;
}

} // namespace
} // namespace vk0

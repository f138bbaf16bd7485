/*
 * Checks the MTL text made for a model's materials and the saving of it. PutMaterialLibrary sends
 * comment lines and then a newmtl and map_Kd pair per material to a sink. WriteMaterialLibrary
 * takes a path instead and returns a TOutputFile, which goes through PlaceOutputs before the saved
 * file is read back.
 */
#include "export/material_library.h"

#include "errors/errors.h"
#include "export/file_comments.h"
#include "io/memory_sink.h"
#include "support/create_error.h"
#include "support/model_builder.h"
#include "support/test_helpers.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace vk0 {
namespace {

using test::MaterialName;
using test::ReadBytes;
using test::TempDir;

// The expected comment lines, with the address taken from the constant so that a change to it
// needs no edit here.
std::string Header(int count) {
  return "# Varnok ojject, converted from vk0, MTL file\r\n# Material count: " + std::to_string(count) + "\r\n# " +
         std::string(kMakerWebAddress) + "\r\n";
}

TEST(MaterialLibraryTest, WritesOneEntryPerMaterialByteForByte) {
  const std::string fifty(50, 'n');
  const struct {
    std::vector<TMaterialName> materials;
    std::string entries;
  } cases[] = {
      {{}, ""},
      {{MaterialName(5, "a.png"), MaterialName(5, "b.png")},
       "newmtl material_a.png\r\nmap_Kd a.png\r\n\r\nnewmtl material_b.png\r\nmap_Kd b.png\r\n\r\n"},
      // An empty name keeps the blank after map_Kd; equal names are not merged.
      {{MaterialName(0, "ignored"), MaterialName(2, "x\xE9"), MaterialName(2, "x\xE9")},
       "newmtl material_\r\nmap_Kd \r\n\r\nnewmtl material_x\xE9\r\nmap_Kd x\xE9\r\n\r\n"
       "newmtl material_x\xE9\r\nmap_Kd x\xE9\r\n\r\n"},
      // Only the first Length characters count, and never more than 50.
      {{MaterialName(3, "abcdef"), MaterialName(255, fifty)},
       "newmtl material_abc\r\nmap_Kd abc\r\n\r\nnewmtl material_" + fifty + "\r\nmap_Kd " + fifty + "\r\n\r\n"},
  };
  for (const auto& c : cases) {
    TModelHeader header;
    // Count, materials and groups get the same size, so that the entries depend on the names
    // alone. With no materials the text is just the comment lines, stating a count of 0.
    header.TextureCount = static_cast<std::int32_t>(c.materials.size());
    TVarnokmesh model;
    model.Materials = TZeroedArray<TMaterialName>(std::span<const TMaterialName>(c.materials));
    model.Groups = TZeroedArray<TFaceGroup>(c.materials.size());
    std::string text;
    PutMaterialLibrary(MemorySink(text), header, model);
    EXPECT_EQ(text, Header(header.TextureCount) + c.entries);
  }
}

TEST(MaterialLibraryTest, TheFileIsSavedWholeOrNotAtAll) {
  TempDir dir;
  TModelHeader header;
  header.TextureCount = 1;
  TVarnokmesh model;
  model.Materials = {MaterialName(5, "a.png")};
  model.Groups = TZeroedArray<TFaceGroup>(1);
  const std::string expected = Header(1) + "newmtl material_a.png\r\nmap_Kd a.png\r\n\r\n";
  TOutputFile library = WriteMaterialLibrary(dir.File("model.mtl"), header, model);
  PlaceOutputs({&library});
  EXPECT_EQ(ReadBytes(dir.File("model.mtl")), expected);
  // PlaceOutputs is not called here: the error has to come from WriteMaterialLibrary itself,
  // because the folder does not exist.
  try {
    (void)WriteMaterialLibrary(dir.File("missing/model.mtl"), header, model);
    ADD_FAILURE() << "saved into a missing folder";
  } catch (const EFCreateError& error) {
    EXPECT_TRUE(test::IsCreateError(error.what(), dir.File("missing/model.mtl"), ENOENT));
  }
  // The failed save must not leave a file behind, nor the good one a second file beside model.mtl.
  EXPECT_EQ(test::FileNamesIn(dir.Path()), std::set<std::string>{"model.mtl"});
}

} // namespace
} // namespace vk0

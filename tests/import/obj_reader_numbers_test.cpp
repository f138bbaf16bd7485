// The numbers of an OBJ's lines: what tinyobjloader would let through
// silently (a word as 0, an index that wraps, "nan") fails the file with
// the line and the text; every ordinary way of writing a number is read.
#include "errors/import_errors.h"
#include "import/obj_reader.h"

#include "support/loose_model_views.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vk0 {
namespace {

using test::TVertex;
using test::Vertices;

std::string Outcome(const std::string& obj) {
  try {
    ReadObjModelFromText(obj, std::nullopt, "n.obj", nullptr);
    return "read";
  } catch (const EImportError& error) {
    return error.what();
  }
}

const std::string kTriangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";

TEST(ObjReaderNumbersTest, ANumberThatDoesNotFitFailsNamingTheLineAndTheText) {
  const std::string q = "Cannot import \"n.obj\": ";
  const std::string longWord(300, '7');
  const struct {
    std::string Obj, Message;
  } rows[] = {
      // indices that tinyobjloader wraps, or that name nothing
      {kTriangle + "f 1 3 4294967298\n", q + "line 4: \"4294967298\" is out of range"},
      {kTriangle + "f 1 2 99999999999999999999\n", q + "line 4: \"99999999999999999999\" is out of range"},
      {kTriangle + "f 1 2 2147483648\n", q + "line 4: \"2147483648\" is out of range"},
      {kTriangle + "f 1 2 -2147483649\n", q + "line 4: \"-2147483649\" is out of range"},
      {kTriangle + "f 1 2 -2147483647\n", q + "line 4: \"-2147483647\" refers to no vertex"},
      {kTriangle + "f 1 2 -4\n", q + "line 4: \"-4\" refers to no vertex"},
      {kTriangle + "f 0 1 2\n", q + "line 4: \"0\" refers to no vertex"},
      {kTriangle + "vt 0 0\nf 1/1 2/-2 3/1\n", q + "line 5: \"-2\" refers to no texture coordinate"},
      {kTriangle + "vt 0 0\nf 1/1 2/0 3/1\n", q + "line 5: \"0\" refers to no texture coordinate"},
      {kTriangle + "f 1//1 2//0 3//1\n", q + "line 4: \"0\" refers to no normal"},
      // corners that are none of i, i/j, i//k, i/j/k
      {kTriangle + "f 1 2 3x\n", q + "line 4: \"3x\" is not a number"},
      {kTriangle + "f 1 2 +-3\n", q + "line 4: \"+-3\" is not a number"},
      {kTriangle + "f 1/ 2 3\n", q + "line 4: \"1/\" is not a corner"},
      {kTriangle + "f 1/2/3/4 2 3\n", q + "line 4: \"1/2/3/4\" is not a corner"},
      {kTriangle + "f 1 2 /3\n", q + "line 4: \"/3\" is not a corner"},
      {kTriangle + "f 1 2 a\n", q + "line 4: \"a\" is not a number"},
      // short faces are left out, but their numbers are still numbers
      {kTriangle + "f 1 x\n", q + "line 4: \"x\" is not a number"},
      // coordinates that tinyobjloader reads as 0, or that are not finite
      {"v nan 0 0\n", q + "line 1: \"nan\" is not a finite number"},
      {"v inf 0 0\n", q + "line 1: \"inf\" is not a finite number"},
      {"v 0 -Infinity 0\n", q + "line 1: \"-Infinity\" is not a finite number"},
      {"v abc 0 0\n", q + "line 1: \"abc\" is not a number"},
      {"v 0 0 1.5x\n", q + "line 1: \"1.5x\" is not a number"},
      {"v 0 0 1e\n", q + "line 1: \"1e\" is not a number"},
      {"v 0 0 0x10\n", q + "line 1: \"0x10\" is not a number"},
      {"v 1e39 0 0\n", q + "line 1: \"1e39\" is out of range"},
      {"v 0 -3.4028236e38 0\n", q + "line 1: \"-3.4028236e38\" is out of range"},
      {"v 0 0 1e400\n", q + "line 1: \"1e400\" is out of range"},
      {"v 0 0 1e99999999999\n", q + "line 1: \"1e99999999999\" is out of range"},
      {"v 1 2\n", q + "line 1: \"v 1 2\" has too few numbers"},
      {kTriangle + "vt nan 0\n", q + "line 4: \"nan\" is not a finite number"},
      {kTriangle + "vt 0 abc\n", q + "line 4: \"abc\" is not a number"},
      {kTriangle + "vt \n", q + "line 4: \"vt \" has too few numbers"},
      // lines end in LF, CR LF or CR alike; the first fault counts
      {"v 0 0 0\r\nv 1 0 0\rv 0 1 0\n\nv x 0 0\nv y 0 0\n", q + "line 5: \"x\" is not a number"},
      // a long text is cut after 200 bytes
      {"v " + longWord + "x 0 0\n", q + "line 1: \"" + longWord.substr(0, 200) + "\u2026\" is not a number"},
  };
  for (const auto& row : rows) EXPECT_EQ(Outcome(row.Obj), row.Message) << row.Obj;
}

TEST(ObjReaderNumbersTest, EveryOrdinaryNumberIsRead) {
  const struct {
    std::string Text;
    float Value;
  } rows[] = {
      {"1.5", 1.5f},
      {"+1.5", 1.5f},
      {"-.5", -0.5f},
      {"5.", 5.0f},
      {"1E+2", 100.0f},
      {"-2.5e-1", -0.25f},
      {"1e-400", 0.0f}, // far below a float, as any reader rounds it
      {"3.4028234e38", 3.4028234e38f},
      {"0.000000000000000000000000000000000000000000001", 1e-45f},
  };
  for (const auto& row : rows) {
    const TLooseModel model =
        ReadObjModelFromText("v 0 " + row.Text + " 0\nvt " + row.Text + " 0\n", std::nullopt, "n.obj", nullptr);
    EXPECT_EQ(Vertices(model), (std::vector<TVertex>{{0, row.Value, 0, row.Value, 0}})) << row.Text;
  }
  // indices with a sign, leading zeros, counting back, and a weight or colours after a position
  const TLooseModel model =
      ReadObjModelFromText("v 0 0 0 1\nv 1 0 0 0.5 0.5 0.5\nv 0 1 0\nf +1 002 -1\n", std::nullopt, "n.obj", nullptr);
  EXPECT_EQ(model.Indices, (std::vector<std::uint32_t>{2, 1, 0}));
}

} // namespace
} // namespace vk0

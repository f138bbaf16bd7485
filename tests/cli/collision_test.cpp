// The check before a batch converts anything: two FILEs writing one output,
// or an output that is another FILE, refuse the whole command line.
#include "cli_test_support.h"

#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>

#ifdef _WIN32
#include "os/windows_api.h"
#endif

namespace vk0::test {

using namespace vk0::cli;

namespace {

namespace fs = std::filesystem;

TEST(OutputCollisions, RefuseTheBatchNamingBothFilesAndThePathAndConvertNothing) {
  TempDir dir;
  for (const char* folder : {"x", "y", "out", "tree/x"}) fs::create_directories(dir.File(folder));
  const auto path = [&](const char* name) { return dir.File(name); };
  for (const char* file : {"x/same.vk0", "y/same.vk0", "a.vk0", "a.obj", "b.vk0", "b.mtl", "tree/same.vk0",
                           "tree/x/same.vk0", "x/SAME.vk0"})
    WriteBytes(path(file), GoodModel());
  const std::string out = path("out"), sep(1, static_cast<char>(fs::path::preferred_separator));

  const struct {
    std::vector<std::string> args;
    std::string refusal; // empty: the batch runs
  } rows[] = {
      {{"-d", out, path("x/same.vk0"), path("y/same.vk0")},
       path("x/same.vk0") + " and " + path("y/same.vk0") + " would both write " + out + sep + "same.obj"},
      {{path("x/same.vk0"), "-d", out + "/./", path("y/../y/same.vk0")}, // spelled differently, one folder
       path("x/same.vk0") + " and " + path("y/../y/same.vk0") + " would both write " + out + "/./" + "same.obj"},
      {{path("a.vk0"), path("a.obj")},
       path("a.vk0") + " would write " + path("a.obj") + ", which is another FILE to convert"},
      {{path("b.vk0"), path("b.mtl")},
       path("b.vk0") + " would write " + path("b.mtl") + ", which is another FILE to convert"},
      {{"-r", "-d", out, path("tree/x"), path("tree")}, // tree/x/same.vk0 is out/same.obj from the first walk
       path("tree/x") + sep + "same.vk0" + " and " + path("tree") + sep + "same.vk0" + " would both write " + out +
           sep + "same.obj"},
      {{"-d", out, path("x/same.vk0"), path("x/same.vk0")}, ""}, // one FILE named twice
      {{"-r", "-d", out, path("tree")}, ""},                     // mirrored: tree/x/same.vk0 goes to out/x/
#ifndef _WIN32
      {{"-d", out, path("x/same.vk0"), path("x/SAME.vk0")}, ""}, // names differ in case: two files here
#endif
  };
  for (const auto& row : rows) {
    const auto before = FileNamesIn(out);
    const auto run = RunInProcess(row.args);
    if (row.refusal.empty()) {
      EXPECT_EQ(run.status, kExitConverted) << run.err;
    } else {
      EXPECT_EQ(run.status, kExitUsage);
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err, "vk0obj: " + row.refusal + "; nothing was converted\n");
      EXPECT_EQ(FileNamesIn(out), before);
    }
    for (const auto& entry : fs::directory_iterator(out)) fs::remove_all(entry.path());
  }
  EXPECT_FALSE(fs::exists(path("a.mtl")));
  EXPECT_FALSE(fs::exists(path("b.obj")));
}

#ifdef _WIN32
// Names are compared as Windows compares them, in the user's code page
// (1252 in a new Wine prefix: "\xC9" is E acute, "\xE9" e acute), whether
// the file exists or is only about to be written.
TEST(OutputCollisions, NamesThatDifferOnlyInCaseAreOneFileOnWindows) {
  if (::GetACP() != 1252) GTEST_SKIP() << "the ANSI code page is " << ::GetACP() << ", not 1252";
  TempDir dir;
  for (const char* folder : {"x", "y", "out"}) fs::create_directories(dir.File(folder));
  for (const char* model : {"x/ship.vk0", "x/\xC9t\xE9.vk0", "y/\xE9t\xE9.vk0"})
    WriteBytes(dir.File(model), GoodModel());
  const auto path = [&](const char* name) { return dir.File(name); };
  const std::string out = path("out");

  const struct {
    std::vector<std::string> args;
    std::string refusal;
  } rows[] = {
      {{path("x/ship.vk0"), path("X/SHIP.OBJ")},
       path("x/ship.vk0") + " would write " + path("X/SHIP.OBJ") + ", which is another FILE to convert"},
      {{"-d", out, path("x/\xC9t\xE9.vk0"), path("y/\xE9t\xE9.vk0")}, // neither output is there yet
       path("x/\xC9t\xE9.vk0") + " and " + path("y/\xE9t\xE9.vk0") + " would both write " + out + "\\\xE9t\xE9.obj"},
  };
  for (const auto& row : rows) {
    const auto run = RunInProcess(row.args);
    EXPECT_EQ(run.status, kExitUsage);
    EXPECT_EQ(run.err, "vk0obj: " + row.refusal + "; nothing was converted\n");
  }
  EXPECT_TRUE(FileNamesIn(out).empty());
}
#endif

} // namespace
} // namespace vk0::test

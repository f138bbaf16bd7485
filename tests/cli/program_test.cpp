// The real vk0obj program, run as a child with its streams captured: what
// the process itself adds to the in-process logic (its arguments, its
// standard streams and descriptors, its exit status), and what it meets
// on disk (links, folders it may not read, and on Windows names in the
// user's code page).
#include "cli_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#ifndef _WIN32
#include <sys/stat.h>
#else
#include "os/windows_api.h"
#endif

namespace vk0::test {

using namespace vk0::cli;

namespace {

namespace fs = std::filesystem;

TEST(Program, ConvertsABatchAndReportsAFailureInItsStatus) {
  TempDir dir;
  const std::string good = dir.File("ship.vk0"), missing = dir.File("none.vk0");
  WriteBytes(good, GoodModel());

  const auto run = RunProgram({missing, good});

  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "\nConversion started\nERROR: Cant find vk0 file: " + missing + "\n" + GoodRunLog(good));
  EXPECT_EQ(run.err, "vk0obj: " + missing + ": File not found.\n");
  EXPECT_FALSE(ReadBytes(dir.File("ship.obj")).empty());
  EXPECT_FALSE(ReadBytes(dir.File("ship.mtl")).empty());
}

TEST(Program, ExitStatusIsZeroWhenAllConvertAndTwoForAUsageError) {
  TempDir dir;
  WriteBytes(dir.File("ship.vk0"), GoodModel());

  EXPECT_EQ(RunProgram({"-q", dir.File("ship.vk0")}).status, 0);
  const auto usage = RunProgram({"-o", dir.File("x.obj"), dir.File("ship.vk0"), dir.File("ship.vk0")});
  EXPECT_EQ(usage.status, 2);
  EXPECT_EQ(usage.err, "vk0obj: -o needs exactly one FILE\nTry 'vk0obj --help' for more information.\n");
}

#ifndef _WIN32
#if !VK0_ADDRESS_SANITIZER &&                                                                                          \
    !VK0_THREAD_SANITIZER // the sanitizers' shadow memory needs more address space than the limit
// A model whose arrays do not fit in the memory the process may have fails
// with the same text as the window shows, and writes nothing.
TEST(Program, MemoryRunningOutIsShownAsOutOfMemory) {
  TempDir dir;
  const std::string model = dir.File("huge.vk0");
  WriteBytes(model, vk0::test::ModelFileBuilder().IndexCount(1000000000).Build());

  const auto run = RunProgram({"-q", model}, {.AddressSpaceLimit = rlim_t{1} << 30});

  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "vk0obj: " + model + ": Out of memory.\n");
  EXPECT_FALSE(fs::exists(dir.File("huge.obj")));
  EXPECT_FALSE(fs::exists(dir.File("huge.mtl")));
}
#endif

// An output that is a link, or lies in a linked folder, is the file it
// leads to: the batch is refused before it destroys a model or loses one's
// outputs, whatever -j is.
TEST(Program, LinksCannotHideACollision) {
  TempDir dir;
  for (const char* folder : {"src/x", "src/y", "out/x"}) fs::create_directories(dir.File(folder));
  for (const char* file : {"a.vk0", "b.vk0", "src/x/a.vk0", "src/y/a.vk0"}) WriteBytes(dir.File(file), GoodModel());
  fs::create_symlink(dir.File("b.vk0"), dir.File("a.mtl"));
  fs::create_directory_symlink("x", dir.File("out/y"));

  const struct {
    std::vector<std::string> args;
    std::string refusal;
  } rows[] = {
      {{"-j1", dir.File("a.vk0"), dir.File("b.vk0")},
       dir.File("a.vk0") + " would write " + dir.File("b.vk0") + ", which is another FILE to convert"},
      {{"-j2", dir.File("a.vk0"), dir.File("b.vk0")},
       dir.File("a.vk0") + " would write " + dir.File("b.vk0") + ", which is another FILE to convert"},
      {{"-r", "-d", dir.File("out"), dir.File("src")},
       dir.File("src/x/a.vk0") + " and " + dir.File("src/y/a.vk0") + " would both write " + dir.File("out/y/a.obj")},
  };
  for (const auto& row : rows) {
    WriteBytes(dir.File("b.vk0"), GoodModel());
    for (const auto& entry : fs::directory_iterator(dir.File("out/x"))) fs::remove(entry.path());
    const auto run = RunProgram(row.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "vk0obj: " + row.refusal + "; nothing was converted\n");
    EXPECT_EQ(ReadBytes(dir.File("b.vk0")), GoodModel());
    EXPECT_TRUE(fs::is_empty(dir.File("out/x")));
  }

  // A link that leads into itself ends the look-up: the run fails alone.
  fs::create_directory(dir.File("loop"));
  WriteBytes(dir.File("loop/c.vk0"), GoodModel());
  fs::create_symlink("c.mtl/deeper", dir.File("loop/c.mtl"));
  EXPECT_EQ(RunProgram({"-q", dir.File("loop/c.vk0")}).status, 1);
}

// A standard descriptor closed at start is reopened on /dev/null: the first
// file the program opens never takes its place, so nothing printed can land
// in an output; a list read from a closed standard input cannot be read.
TEST(Program, ADescriptorClosedAtStartIsNeverTakenByAFile) {
  TempDir dir;
  const std::string model = dir.File("many.vk0");
  WriteBytes(model, GoodModel());
  ASSERT_EQ(RunProgram({model}).status, 0);
  const std::string obj = ReadBytes(dir.File("many.obj")), mtl = ReadBytes(dir.File("many.mtl"));

  const struct {
    const char* closed;
    TChildOptions options;
    std::vector<std::string> args;
    int status;
    std::string err;
  } rows[] = {
      {"stdout", {.Output = TStream::Closed}, {model}, 0, ""},
      {"stdin",
       {.Input = TStream::Closed},
       {"--files-from", "-"},
       2,
       "vk0obj: cannot read the list of FILEs -; nothing was converted\n"},
      {"stdin",
       {.Input = TStream::Closed},
       {"-0", "--files-from=-", model},
       2,
       "vk0obj: cannot read the list of FILEs -; nothing was converted\n"},
  };
  for (const auto& row : rows) {
    fs::remove(dir.File("many.obj"));
    fs::remove(dir.File("many.mtl"));
    const auto run = RunProgram(row.args, row.options);
    EXPECT_EQ(run.status, row.status) << row.closed;
    EXPECT_EQ(run.err, row.err) << row.closed;
    if (row.status == 2) {
      EXPECT_FALSE(fs::exists(dir.File("many.obj")));
      continue;
    }
    EXPECT_EQ(ReadBytes(dir.File("many.obj")), obj) << row.closed;
    EXPECT_EQ(ReadBytes(dir.File("many.mtl")), mtl) << row.closed;
  }
}

// What the program reads and reports: every list given, in order; the
// folder a walk could not read; a warning about a name with a line break
// on one line. The child runs as nobody, so that permission bits hold.
TEST(Program, ListsFoldersAndWarningsReportWhatTheyMeet) {
  TempDir dir;
  for (const char* folder : {"tree/readable", "tree/locked"}) fs::create_directories(dir.File(folder));
  const std::string first = dir.File("one.vk0"), second = dir.File("two.vk0"), broken = dir.File("a\nb.vk0");
  for (const auto& path : {first, second, broken, dir.File("tree/readable/c.vk0")}) WriteBytes(path, GoodModel());
  WriteBytes(dir.File("first.txt"), first + "\n");
  WriteBytes(dir.File("second.txt"), second + "\n");
  vk0::test::GiveToUser(dir.Path());
  ::chmod(dir.File("tree/locked").c_str(), 0);

  const struct {
    std::vector<std::string> args;
    int status;
    std::string out, err;
  } rows[] = {
      {{"--files-from", dir.File("first.txt"), "--files-from", dir.File("second.txt")},
       0,
       GoodRunLog(first) + GoodRunLog(second),
       ""},
      {{"-r", dir.File("tree")},
       2,
       "",
       "vk0obj: cannot read the folder " + dir.File("tree/locked") + ": Permission denied; nothing was converted\n"},
      {{"--mtllib", broken},
       0,
       GoodRunLog(broken),
       "vk0obj: \"" + dir.File("a\\nb.vk0") +
           "\": Warning: the OBJ names no material library, because \"a\\nb.mtl\" holds a blank\n"},
  };
  for (const auto& row : rows) {
    const auto run = RunProgram(row.args, {.UserWhenRoot = vk0::test::kNobody});
    EXPECT_EQ(run.status, row.status) << row.args[0];
    EXPECT_EQ(run.out, row.out) << row.args[0];
    EXPECT_EQ(run.err, row.err) << row.args[0];
  }
  ::chmod(dir.File("tree/locked").c_str(), 0755);
}
#endif

#ifdef _WIN32
// Folders and names in the user's ANSI code page (1252 in a new Wine
// prefix; "\xE9" is e acute, "\xE8" e grave) reach the system as they are,
// whether given, walked, mirrored or read from a list saved by Notepad
// (UTF-8 with its byte order mark) or PowerShell 5 (UTF-16 LE with its).
TEST(Program, AccentedFoldersAndNamesWorkAsOnLinux) {
  if (::GetACP() != 1252) GTEST_SKIP() << "the ANSI code page is " << ::GetACP() << ", not 1252";
  TempDir dir;
  const auto path = [&](const std::string& name) { return dir.Path() + "\\" + name; };
  for (const char* folder : {"sorti\xE9", "caf\xE9", "caf\xE9\\sous-dossi\xE9", "out", "Jos\xE9"})
    ASSERT_NE(::CreateDirectoryA(path(folder).c_str(), nullptr), 0) << folder;
  for (const char* model :
       {"ship.vk0", "mod\xE8le.vk0", "caf\xE9\\mod\xE8le.vk0", "caf\xE9\\sous-dossi\xE9\\\xE9t\xE9.vk0"})
    WriteBytes(path(model), GoodModel());
  const std::string listed = path("mod\xE8le.vk0");
  WriteBytes(path("notepad.txt"), "\xEF\xBB\xBF" + listed + "\r\n");
  std::string powerShell = "\xFF\xFE"; // each character of the name as UTF-16 LE: cp1252 agrees with it here
  for (const char c : listed + "\r\n") (powerShell += c) += '\0';
  WriteBytes(path("powershell.txt"), powerShell);

  const struct {
    std::vector<std::string> args;
    std::vector<std::string> written;
  } rows[] = {
      {{"-d", path("sorti\xE9"), path("ship.vk0")}, {"sorti\xE9\\ship.obj", "sorti\xE9\\ship.mtl"}},
      {{"-d", path("out"), path("mod\xE8le.vk0")}, {"out\\mod\xE8le.obj", "out\\mod\xE8le.mtl"}},
      {{"-r", path("caf\xE9")}, {"caf\xE9\\mod\xE8le.obj", "caf\xE9\\sous-dossi\xE9\\\xE9t\xE9.obj"}},
      {{"-r", "-d", path("sorti\xE9"), path("caf\xE9")},
       {"sorti\xE9\\mod\xE8le.obj", "sorti\xE9\\sous-dossi\xE9\\\xE9t\xE9.mtl"}},
      {{"-o", path("Jos\xE9\\boat.obj"), path("ship.vk0")}, {"Jos\xE9\\boat.obj", "Jos\xE9\\boat.mtl"}},
      {{"--files-from", path("notepad.txt")}, {"mod\xE8le.obj"}},
      {{"--files-from", path("powershell.txt"), "-d", path("out")}, {"out\\mod\xE8le.obj"}},
  };
  for (const auto& row : rows) {
    for (const auto& file : row.written) ::DeleteFileA(path(file).c_str());
    const auto run = RunProgram(row.args);
    EXPECT_EQ(run.status, 0) << row.args[0];
    EXPECT_EQ(run.err, "") << row.args[0];
    for (const auto& file : row.written) {
      const DWORD attributes = ::GetFileAttributesA(path(file).c_str());
      EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) << file;
    }
  }
}
#endif

} // namespace
} // namespace vk0::test

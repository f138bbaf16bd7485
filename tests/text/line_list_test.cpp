/*
 * Tests TLineList through the files it produces, byte for byte. Lines are added to a list, Save
 * turns them into a TOutputFile, and PlaceOutputs puts that at the path; until then the path keeps
 * its old content. The error tests check when a failure is raised, with which message, and what is
 * left in the folder.
 */
#include "text/line_list.h"

#include "errors/errors.h"
#include "support/create_error.h"
#include "support/model_builder.h"
#include "support/test_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <filesystem>
#include <fstream>
#ifndef _WIN32
#include <sys/resource.h>
#endif

namespace vk0 {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// Runs the whole sequence; the file can be read back only after PlaceOutputs, as Save alone does
// not change the path.
std::string SaveLines(const std::string& path, const std::vector<std::string>& lines) {
  TLineList list(path);
  for (const auto& line : lines) list.Add(line);
  TOutputFile saved = list.Save();
  PlaceOutputs({&saved});
  return ReadBytes(path);
}

TEST(LineListTest, EveryLineEndsInCrLfAndKeepsItsBytes) {
  TempDir dir;
  const struct {
    std::vector<std::string> lines;
    std::string file;
  } cases[] = {
      {{}, ""},
      {{""}, "\r\n"},
      {{"a", "", "b"}, "a\r\n\r\nb\r\n"},
      {{"caf\xE9 \xFF\x01", std::string("nul\0in", 6)}, "caf\xE9 \xFF\x01\r\n" + std::string("nul\0in", 6) + "\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(SaveLines(dir.File("out.txt"), c.lines), c.file);
}

TEST(LineListTest, ReplacesAnExistingLongerFile) {
  TempDir dir;
  WriteBytes(dir.File("out.txt"), std::string(10000, 'x'));
  EXPECT_EQ(SaveLines(dir.File("out.txt"), {"short"}), "short\r\n");
}

TEST(LineListTest, TextLargerThanItsBufferArrivesWholeAndInOrder) {
  TempDir dir;
  const std::string path = dir.File("big.txt");
  std::string expected;
  {
    TLineList list(path);
    // Every third line goes through Add and the others are written in place, so the two ways must
    // keep their order when mixed. These lines alone make 1,488,890 bytes with their line ends.
    for (int i = 0; i < 200000; ++i) {
      const std::string number = std::to_string(i);
      if (i % 3 == 0) {
        list.Add(number);
      } else {
        // BeginLine is told the room needed, and EndLine gets the position just past the last
        // character written.
        char* out = list.BeginLine(number.size());
        out = std::copy(number.begin(), number.end(), out);
        list.EndLine(out);
      }
      expected += number + "\r\n";
    }
    const std::string huge(3 * 1024 * 1024 + 7, 'h'); // longer than any buffer
    list.Add(huge);
    list.Add("after");
    expected += huge + "\r\nafter\r\n";
    TOutputFile saved = list.Save();
    PlaceOutputs({&saved});
  }
  EXPECT_EQ(ReadBytes(path), expected);
}

TEST(LineListTest, CreationFailureIsRaisedAtSaveWithTheFullPath) {
  TempDir dir;
  const struct {
    std::string path;
    // The second case expects "./x/.." to be folded away in the message; the third fails because
    // its path is an existing folder.
    std::string fullPath; // what the message names
    int posixError;
  } cases[] = {
      {"no-such-folder-for-line-list/out.obj", "no-such-folder-for-line-list/out.obj", ENOENT},
      {"./x/../no-such-folder-for-line-list/out.obj", "no-such-folder-for-line-list/out.obj", ENOENT},
      {dir.Path(), dir.Path(), EISDIR},
  };
  for (const auto& c : cases) {
    TLineList list(c.path); // does not raise yet
    list.Add("dropped");
    try {
      (void)list.Save();
      ADD_FAILURE() << c.path << ": Save succeeded";
    } catch (const EFCreateError& error) {
      EXPECT_TRUE(test::IsCreateError(error.what(), c.fullPath, c.posixError)) << c.path;
    }
  }
}

TEST(LineListTest, TwoWritersOfOnePathEachReplaceItWholeWhenPlaced) {
  TempDir dir;
  const std::string path = dir.File("held.txt");
  WriteBytes(path, "old");
  TLineList first(path), second(path);
  first.Add("first");
  second.Add("second");
  // Both lists are saved before either is placed, and they are placed in reverse order: the last
  // one placed wins, not the last one saved.
  TOutputFile firstSaved = first.Save(), secondSaved = second.Save();
  EXPECT_EQ(ReadBytes(path), "old");
  PlaceOutputs({&secondSaved});
  EXPECT_EQ(ReadBytes(path), "second\r\n");
  PlaceOutputs({&firstSaved});
  EXPECT_EQ(ReadBytes(path), "first\r\n");
}

#ifndef _WIN32
// A write the system refuses, here one past the process's file size limit.
void SaveBeyondTheFileSizeLimitAndExit(const std::string& path) {
  // By default this signal would kill the process at the limit; ignored, it lets the write fail
  // with an error instead.
  std::signal(SIGXFSZ, SIG_IGN);
  const rlimit limit{4096, 4096};
  ::setrlimit(RLIMIT_FSIZE, &limit);
  TLineList list(path);
  // Each line takes 39 bytes with its line end, so 1000 of them make 39,000, well past the limit
  // of 4096.
  for (int i = 0; i < 1000; ++i) list.Add("a line that will never reach the disk");
  try {
    (void)list.Save();
    std::fputs("saved", stderr);
  } catch (const EWriteError& error) {
    std::fputs(error.what(), stderr);
  }
  // _Exit runs no destructor of the list, so the folder must already be free of leftovers once
  // Save has thrown.
  std::_Exit(0);
}

// The death test runs the function in a child process, which keeps the lowered limit and the
// ignored signal away from other tests. The anchored pattern also rejects any further output on
// stderr.
TEST(LineListDeathTest, FailedWriteIsStreamWriteError) {
  TempDir dir;
  EXPECT_EXIT(SaveBeyondTheFileSizeLimitAndExit(dir.File("lines.txt")), testing::ExitedWithCode(0),
              "^Stream write error$");
  EXPECT_TRUE(test::FileNamesIn(dir.Path()).empty());
}
#endif

} // namespace
} // namespace vk0

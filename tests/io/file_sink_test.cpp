/*
 * Checks how a TFileSink takes bytes piece by piece, and when they and its errors become visible.
 * Pieces go in through Sink(), Save turns them into a TOutputFile, and only PlaceOutputs changes
 * what stands at the path. A failure to create or write the file stays silent while pieces are
 * given and is raised by Save. The write failure is provoked in a child process, and only where
 * the POSIX resource limits exist.
 */
#include "io/file_sink.h"

#include "errors/errors.h"
#include "support/create_error.h"
#include "support/model_builder.h"
#include "support/test_helpers.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#ifndef _WIN32
#include <sys/resource.h>
#endif

namespace vk0 {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

void Give(const TFileSink& file, std::string_view text) {
  file.Sink()(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

TEST(FileSinkTest, ReplacesAnExistingLongerFileWhenPlaced) {
  TempDir dir;
  const std::string path = dir.File("out.txt");
  WriteBytes(path, std::string(10000, 'x'));
  TFileSink file(path);
  Give(file, "sh");
  // An empty piece must neither end the output nor change it.
  Give(file, "");
  Give(file, "ort");
  TOutputFile saved = file.Save();
  // Save alone leaves the old content in place.
  EXPECT_EQ(ReadBytes(path), std::string(10000, 'x'));
  PlaceOutputs({&saved});
  // Comparing the whole content also shows that no tail of the 10000 old bytes is left behind the
  // 5 new ones.
  EXPECT_EQ(ReadBytes(path), "short");
}

TEST(FileSinkTest, CreationFailureIsRaisedAtSaveWithTheFullPath) {
  TempDir dir;
  const struct {
    std::string path;
    std::string fullPath; // what the message names
    int posixError;
  } cases[] = {
      {"no-such-folder-for-file-sink/out.obj", "no-such-folder-for-file-sink/out.obj", ENOENT},
      {"./x/../no-such-folder-for-file-sink/out.obj", "no-such-folder-for-file-sink/out.obj", ENOENT},
      {dir.Path(), dir.Path(), EISDIR},
  };
  for (const auto& c : cases) {
    TFileSink file(c.path); // does not raise yet
    Give(file, "dropped");
    try {
      (void)file.Save();
      ADD_FAILURE() << c.path << ": Save succeeded";
    } catch (const EFCreateError& error) {
      EXPECT_TRUE(test::IsCreateError(error.what(), c.fullPath, c.posixError)) << c.path;
    }
  }
}

TEST(FileSinkTest, TwoSinksOfOnePathEachReplaceItWholeWhenPlaced) {
  TempDir dir;
  const std::string path = dir.File("held.txt");
  WriteBytes(path, "old");
  TFileSink first(path), second(path);
  Give(first, "first");
  Give(second, "second");
  TOutputFile firstSaved = first.Save(), secondSaved = second.Save();
  EXPECT_EQ(ReadBytes(path), "old");
  // Placed in the opposite order to the saves, so the content follows the last placing and not the
  // last Save.
  PlaceOutputs({&secondSaved});
  EXPECT_EQ(ReadBytes(path), "second");
  PlaceOutputs({&firstSaved});
  EXPECT_EQ(ReadBytes(path), "first");
}

#ifndef _WIN32
// A write the system refuses, here one past the process's file size limit:
// the sink takes every later piece without raising, and Save raises.
void SaveBeyondTheFileSizeLimitAndExit(const std::string& path) {
  // By default this signal would end the process at the limit; ignored, it lets the write fail
  // with an error instead.
  std::signal(SIGXFSZ, SIG_IGN);
  // The hard limit is lowered too, which an ordinary process cannot undo, so this must run in a
  // process of its own.
  const rlimit limit{4096, 4096};
  ::setrlimit(RLIMIT_FSIZE, &limit);
  TFileSink file(path);
  // 1000 pieces of 38 bytes make 38000, well past the limit of 4096.
  for (int i = 0; i < 1000; ++i) Give(file, "a piece that will never reach the disk");
  try {
    (void)file.Save();
    std::fputs("saved", stderr);
  } catch (const EWriteError& error) {
    std::fputs(error.what(), stderr);
  }
  // Ends the child without running destructors, so the sink's own cannot be what leaves the folder
  // empty for the parent's check.
  std::_Exit(0);
}

TEST(FileSinkDeathTest, FailedWriteIsStreamWriteErrorAtSave) {
  TempDir dir;
  // The exit code is 0 on either path; it is the text on stderr that tells a raised error from
  // "saved".
  EXPECT_EXIT(SaveBeyondTheFileSizeLimitAndExit(dir.File("out.txt")), testing::ExitedWithCode(0),
              "^Stream write error$");
  EXPECT_TRUE(test::FileNamesIn(dir.Path()).empty());
}
#endif

} // namespace
} // namespace vk0

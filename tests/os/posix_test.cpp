#ifndef _WIN32
#include "errors/errors.h"
#include "os/input_file.h"
#include "os/memory.h"
#include "os/output_file.h"
#include "support/model_builder.h"
#include "support/test_helpers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <linux/fs.h>
#include <set>
#include <string>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vk0 {
namespace {

// The message and code an open or a read raised, or "" when none.
template <class Action> std::string ErrorOf(Action action) {
  try {
    action();
  } catch (const EInOutError& error) {
    return std::to_string(error.ErrorCode()) + " " + error.what();
  }
  return "";
}

TEST(InputFile, OpenFailuresGiveTheirCodes) {
  test::TempDir dir;
  test::WriteBytes(dir.File("file"), "data");
  struct Case {
    std::string path;
    const char* expected;
  };
  const Case cases[] = {
      {dir.File("missing.vk0"), "2 File not found"},
      {"", "2 File not found"},
      {dir.File("no folder/missing.vk0"), "3 Invalid filename"},
      {dir.File("file/inside.vk0"), "3 Invalid filename"},     // a file used as a folder
      {dir.File(std::string(300, 'n')), "3 Invalid filename"}, // name too long
      {dir.Path(), "5 File access denied"},                    // a folder
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorOf([&] { TInputFile file(c.path); }), c.expected) << c.path;
}

#if !VK0_ADDRESS_SANITIZER // their checks need free file handles of their own
void OpenWithNoFileHandlesLeftAndExit(const std::string& path) {
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  limit.rlim_cur = 64;
  setrlimit(RLIMIT_NOFILE, &limit);
  while (::dup(STDERR_FILENO) >= 0) {}
  const std::string error = ErrorOf([&] { TInputFile file(path); });
  std::fputs(error.c_str(), stderr);
  std::_Exit(0);
}

TEST(InputFileDeathTest, NoFileHandlesLeftIsTooManyOpenFiles) {
  test::TempDir dir;
  test::WriteBytes(dir.File("file"), "data");
  EXPECT_EXIT(OpenWithNoFileHandlesLeftAndExit(dir.File("file")), testing::ExitedWithCode(0),
              "^4 Too many open files$");
}
#endif

// Permission bits do not stop root: as root, the check runs in a child
// that has become nobody.
constexpr uid_t kNobody = 65534;

void OpenAsUnprivilegedUserAndExit(const std::string& path) {
  if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) std::_Exit(125);
  std::fputs(ErrorOf([&] { TInputFile file(path); }).c_str(), stderr);
  std::_Exit(0);
}

TEST(InputFileDeathTest, UnreadableFileIsAccessDenied) {
  test::TempDir dir;
  test::WriteBytes(dir.File("locked"), "data");
  ::chmod(dir.File("locked").c_str(), 0);
  ::chmod(dir.Path().c_str(), 0755);
  EXPECT_EXIT(OpenAsUnprivilegedUserAndExit(dir.File("locked")), testing::ExitedWithCode(0), "^5 File access denied$");
}

TEST(InputFile, LongPathsArePassedOnWhole) {
  test::TempDir dir;
  std::string folder = dir.Path();
  while (folder.size() < 300) {
    folder += "/" + std::string(40, 'd');
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  }
  test::WriteBytes(folder + "/model.vk0", "data");
  TInputFile file(folder + "/model.vk0");
  EXPECT_EQ(file.Remaining(), 4u);
}

TEST(InputFile, ReadsExactlyOrFailsAsReadBeyondEnd) {
  test::TempDir dir;
  test::WriteBytes(dir.File("file"), "0123456789");
  TInputFile file(dir.File("file"));
  EXPECT_EQ(file.Remaining(), 10u);
  char buffer[8] = {};
  file.Read(buffer, 4);
  EXPECT_EQ(std::string(buffer, 4), "0123");
  EXPECT_EQ(file.Remaining(), 6u);
  EXPECT_EQ(ErrorOf([&] { file.Read(buffer, 7); }), "100 Read beyond end of file");
  EXPECT_EQ(ErrorOf([] { TInputFile::RaiseNegativeRead(); }), "22 I/O error 22");
}

// A pipe that nobody writes to reads as an empty file instead of blocking.
TEST(InputFile, PipeWithoutWriterIsEmpty) {
  test::TempDir dir;
  ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0600), 0);
  TInputFile file(dir.File("pipe"));
  char byte;
  EXPECT_EQ(ErrorOf([&] { file.Read(&byte, 1); }), "100 Read beyond end of file");
}

// Conversions agree on a lock on the target's folder while they move their
// files in; one that cannot have it in time gives way and places nothing.
TEST(OutputFile, PlacingGivesWayWhileAnotherConversionHoldsTheFolder) {
  test::TempDir dir;
  const std::string target = dir.File("ship.obj");
  test::WriteBytes(target, "old");
  const int folder = ::open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_EQ(::flock(folder, LOCK_EX), 0);
  {
    TOutputFile mesh(target);
    mesh.Write("new", 3);
    try {
      PlaceOutputs({&mesh}, std::chrono::milliseconds(50));
      ADD_FAILURE() << "placed";
    } catch (const EOutputBusyError& error) {
      EXPECT_EQ(error.what(), "Cannot save file \"" + target + "\". Another conversion is writing it");
    }
  }
  ::close(folder);
  EXPECT_EQ(test::ReadBytes(target), "old");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

// Whatever is at the target when placing begins, and whatever was there
// when the output began, the output ends up at the target, whole, and
// nothing else is left in the folder.
TEST(OutputFile, PlacingReplacesWhatIsAtTheTargetThenOrPlacesItWhereNothingIs) {
  const struct {
    const char* atStart;   // at the target when the output is made; nullptr for nothing
    const char* atPlacing; // put there (or, for nullptr, removed) just before placing
  } cases[] = {
      {nullptr, nullptr},
      {nullptr, "came since"},
      {"old", nullptr},
      {"old", "changed since"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.atStart ? c.atStart : "nothing") + ", then " + (c.atPlacing ? c.atPlacing : "nothing"));
    test::TempDir dir;
    const std::string target = dir.File("ship.obj");
    if (c.atStart) test::WriteBytes(target, c.atStart);
    {
      TOutputFile mesh(target);
      mesh.Write("new", 3);
      if (c.atPlacing)
        test::WriteBytes(target, c.atPlacing);
      else
        std::filesystem::remove(target);
      PlaceOutputs({&mesh});
    }
    EXPECT_EQ(test::ReadBytes(target), "new");
    EXPECT_EQ(test::FileNamesIn(dir.Path()), std::set<std::string>{"ship.obj"});
  }
}

// Sets or clears the file's immutable flag; false where the file system or
// the process's rights do not allow it.
bool SetImmutable(const std::string& path, bool immutable) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  int flags = 0;
  bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = immutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
  done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  if (fd >= 0) ::close(fd);
  return done;
}

// A pair's second move that the system refuses after every check passed
// (here an immutable mesh) takes the first back: the older library is
// there again, the very file it was, or none where there was none.
TEST(OutputFile, ARefusedSecondMoveTakesTheFirstMoveBack) {
  for (const bool hadLibrary : {true, false}) {
    SCOPED_TRACE(hadLibrary ? "older library" : "no library");
    test::TempDir dir;
    const std::string library = dir.File("ship.mtl"), mesh = dir.File("ship.obj");
    if (hadLibrary) test::WriteBytes(library, "old library");
    test::WriteBytes(mesh, "old mesh");
    struct stat before {};
    ::stat(library.c_str(), &before);
    {
      TOutputFile newLibrary(library), newMesh(mesh);
      newLibrary.Write("new library", 11);
      newMesh.Write("new mesh", 8);
      if (!SetImmutable(mesh, true)) GTEST_SKIP() << "the immutable flag cannot be set here";
      try {
        PlaceOutputs({&newLibrary, &newMesh});
        ADD_FAILURE() << "placed";
      } catch (const EFCreateError& error) {
        EXPECT_EQ(error.what(), "Cannot create file \"" + mesh + "\". Operation not permitted");
      }
      SetImmutable(mesh, false);
    } // the unplaced outputs go, with their temporaries

    EXPECT_EQ(test::ReadBytes(mesh), "old mesh");
    if (hadLibrary) {
      struct stat after {};
      ::stat(library.c_str(), &after);
      EXPECT_EQ(test::ReadBytes(library), "old library");
      EXPECT_EQ(after.st_ino, before.st_ino);
    }
    const std::set<std::string> expected =
        hadLibrary ? std::set<std::string>{"ship.mtl", "ship.obj"} : std::set<std::string>{"ship.obj"};
    EXPECT_EQ(test::FileNamesIn(dir.Path()), expected);
  }
}

TEST(ZeroedMemory, BlocksOfEverySizeStartZeroStayZeroWhenPreparedAndAreWritable) {
  for (std::size_t size :
       {std::size_t{0}, std::size_t{1}, std::size_t{4097}, std::size_t{300000}, std::size_t{5 * 1024 * 1024 + 3}}) {
    auto* block = static_cast<unsigned char*>(AllocateZeroed(size));
    ASSERT_NE(block, nullptr);
    if (size > 8) PrepareForWriting(block + 3, size - 8); // any range, aligned or not
    bool zero = true;
    for (std::size_t k = 0; k < size; ++k) zero = zero && block[k] == 0;
    EXPECT_TRUE(zero) << size;
    if (size > 0) std::memset(block, 0xAB, size);
    ReleaseZeroed(block, size);
  }
}

} // namespace
} // namespace vk0
#endif

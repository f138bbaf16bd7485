// Reading an imported file's companions no further than the run needs:
// each kind of file either gives exactly its bytes or fails with its
// message, before anything of its size is allocated.
#include "errors/import_errors.h"
#include "import/whole_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace vk0 {
namespace {

// The temporary stream is closed at the end of its statement, so the bytes are on disk before the
// path is returned; binary mode keeps Windows from rewriting line ends.
std::string Written(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
  return path.string();
}

// The prefix keeps a successful read apart from a failure's message: a read of zero bytes gives
// "read: ", not an empty string.
std::string MessageOf(const std::function<std::string()>& read) {
  try {
    return "read: " + read();
  } catch (const std::exception& error) {
    return error.what();
  }
}

class WholeFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Named after the running test, so tests run side by side in separate processes do not share a
    // folder.
    folder_ = std::filesystem::temp_directory_path() /
              ("vk0-whole-file-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what a run that ended before TearDown left behind.
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::filesystem::path folder_;
};

TEST_F(WholeFileTest, ReadsNoFurtherThanAsked) {
  const std::string ten = Written(folder_ / "ten.bin", "0123456789");
  const std::string q = "Cannot import \"" + ten + "\": ";
  // Both limits are inclusive: 10 of 10 bytes pass, while a limit of 9 or a start of 11 fails. The
  // start of 2^40 bytes must fail with the size message, not with a failed allocation's.
  const struct {
    std::function<std::string()> Read;
    std::string Outcome;
  } cases[] = {
      {[&] { return ReadRegularFile(ten, 10); }, "read: 0123456789"},
      {[&] { return ReadRegularFile(ten, 9); }, q + "the file has 10 bytes, more than the 9 that are read"},
      {[&] { return ReadRegularFileStart(ten, 4); }, "read: 0123"},
      {[&] { return ReadRegularFileStart(ten, 0); }, "read: "},
      {[&] { return ReadRegularFileStart(ten, 11); }, q + "the file has 10 bytes, fewer than the 11 that are needed"},
      {[&] { return ReadRegularFileStart(ten, std::uint64_t{1} << 40); },
       q + "the file has 10 bytes, fewer than the 1099511627776 that are needed"},
  };
  for (const auto& row : cases) EXPECT_EQ(MessageOf(row.Read), row.Outcome);
}

#ifndef _WIN32
// Opening a pipe that has no writer would block, and /dev/zero never ends, so the kind of file
// must be checked before reading.
TEST_F(WholeFileTest, OnlyOrdinaryFilesAreRead) {
  const std::string fifo = (folder_ / "pipe").string();
  // The owner may read and write the pipe, so permissions are not what refuses it.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string notOrdinary = "it is not an ordinary file (a pipe, socket or device), which is not read";
  const struct {
    std::string Path;
    std::string Message;
  } cases[] = {
      {fifo, "Cannot import \"" + fifo + "\": " + notOrdinary},
      {"/dev/zero", "Cannot import \"/dev/zero\": " + notOrdinary},
  };
  for (const auto& row : cases) {
    EXPECT_EQ(MessageOf([&] { return ReadRegularFile(row.Path, 64); }), row.Message) << row.Path;
    EXPECT_EQ(MessageOf([&] { return ReadRegularFileStart(row.Path, 4); }), row.Message) << row.Path;
  }
}
#endif

} // namespace
} // namespace vk0

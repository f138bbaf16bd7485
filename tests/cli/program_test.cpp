// The real vk0obj program, run through the shell with its streams in files:
// what the process itself adds to the in-process logic (its arguments, its
// standard streams and its exit status).
#include "cli_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace vk0::cli::test {
namespace {

using vk0::test::ReadBytes;
using vk0::test::TempDir;
using vk0::test::WriteBytes;

struct TProgramRun {
  int status;
  std::string out, err;
};

// What the program printed, with the CR LF a Windows text stream writes for
// each "\n" read back as "\n".
std::string PrintedText(const std::string& path) {
  std::string text = ReadBytes(path);
#ifdef _WIN32
  for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
#endif
  return text;
}

// Runs vk0obj with the arguments, each quoted for the shell.
TProgramRun RunProgram(const TempDir& dir, const std::vector<std::string>& args) {
  std::string command = "\"" VK0OBJ_PATH "\"";
  for (const auto& arg : args) command += " \"" + arg + "\"";
  command += " >\"" + dir.File("stdout.txt") + "\" 2>\"" + dir.File("stderr.txt") + "\"";
#ifdef _WIN32
  command = "\"" + command + "\""; // cmd /c drops the outer pair of quotes
  const int status = std::system(command.c_str());
#else
  const int result = std::system(command.c_str());
  const int status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
#endif
  return {status, PrintedText(dir.File("stdout.txt")), PrintedText(dir.File("stderr.txt"))};
}

TEST(Program, ConvertsABatchAndReportsAFailureInItsStatus) {
  TempDir dir;
  const std::string good = dir.File("ship.vk0"), missing = dir.File("none.vk0");
  WriteBytes(good, GoodModel());

  const auto run = RunProgram(dir, {missing, good});

  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "\nConversion started\nERROR: Cant find vk0 file: " + missing + "\n" + GoodRunLog(good));
  EXPECT_EQ(run.err, "vk0obj: " + missing + ": File not found.\n");
  EXPECT_FALSE(ReadBytes(dir.File("ship.obj")).empty());
  EXPECT_FALSE(ReadBytes(dir.File("ship.mtl")).empty());
}

TEST(Program, ExitStatusIsZeroWhenAllConvertAndTwoForAUsageError) {
  TempDir dir;
  WriteBytes(dir.File("ship.vk0"), GoodModel());

  EXPECT_EQ(RunProgram(dir, {"-q", dir.File("ship.vk0")}).status, 0);
  const auto usage = RunProgram(dir, {"-o", dir.File("x.obj"), dir.File("ship.vk0"), dir.File("ship.vk0")});
  EXPECT_EQ(usage.status, 2);
  EXPECT_EQ(usage.err, "vk0obj: -o needs exactly one FILE\nTry 'vk0obj --help' for more information.\n");
}

} // namespace
} // namespace vk0::cli::test

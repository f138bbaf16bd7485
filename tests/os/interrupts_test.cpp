// The interrupt handling on Linux, through a real program that registers
// temporaries, holds, and is signalled during the hold.
#ifndef _WIN32
#include "support/model_builder.h"
#include "support/test_helpers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <set>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace vk0 {
namespace {

using namespace std::chrono_literals;

struct TStartedProgram {
  pid_t Pid;
  int Streams; // the program's standard input and output, one socket
};

// Starts the program on the folder with SIGHUP ignored or not, as nohup
// would leave it.
TStartedProgram StartInterruptedProgram(const std::string& folder, bool churn, bool hangupIgnored) {
  int streams[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, streams) != 0) return {-1, -1};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(streams[1], STDIN_FILENO);
    ::dup2(streams[1], STDOUT_FILENO);
    std::signal(SIGHUP, hangupIgnored ? SIG_IGN : SIG_DFL);
    const char* churnArg = churn ? "churn" : nullptr;
    ::execl(VK0_INTERRUPTED_PROGRAM, VK0_INTERRUPTED_PROGRAM, folder.c_str(), churnArg, nullptr);
    ::_exit(126);
  }
  ::close(streams[1]);
  return {pid, streams[0]};
}

// Tells the program to go on; nothing when it has ended.
void SendLine(int fd) { (void)::send(fd, "go on\n", 6, MSG_NOSIGNAL); }

std::string ReadLine(int fd) {
  std::string line;
  char c = 0;
  while (::read(fd, &c, 1) == 1 && c != '\n') line += c;
  return line;
}

// "signal N", "exit N", or "still running" when it has not ended in time.
std::string EndingWithin(pid_t pid, std::chrono::seconds wait) {
  const auto giveUp = std::chrono::steady_clock::now() + wait;
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > giveUp) return "still running";
    std::this_thread::sleep_for(5ms);
  }
  return WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                             : "exit " + std::to_string(WEXITSTATUS(status));
}

TEST(Interrupts, ASignalDuringAHoldWaitsForItThenRemovesTheTemporariesAndEndsTheProcess) {
  const std::string kept = "placed.tmp"; // registered, then forgotten
  const std::set<std::string> interruptedFiles{kept, "held-to-end"};
  const std::set<std::string> outlivedFiles{"first.tmp", "second.tmp", kept, "held-to-end", "outlived"};
  const struct {
    const char* name;
    std::vector<int> signals; // sent one after the other during the hold
    bool churn = false;
    bool hangupIgnored = false;
    std::string ending;
    std::set<std::string> files;
  } cases[] = {
      {"SIGINT", {SIGINT}, false, false, "signal 2", interruptedFiles},
      {"SIGTERM", {SIGTERM}, false, false, "signal 15", interruptedFiles},
      {"SIGHUP", {SIGHUP}, false, false, "signal 1", interruptedFiles},
      // A second signal does not cut the wait short; the first ends the
      // process (the lower one, were both still waiting to be read).
      {"SIGINT then SIGTERM", {SIGINT, SIGTERM}, false, false, "signal 2", interruptedFiles},
      // Another thread inside the registrations when the signal comes.
      {"SIGTERM while registering", {SIGTERM}, true, false, "signal 15", interruptedFiles},
      // Ignored from the start, as nohup leaves it: it stays ignored.
      {"SIGHUP ignored", {SIGHUP}, false, true, "exit 0", outlivedFiles},
      {"SIGTERM with SIGHUP ignored", {SIGTERM}, false, true, "signal 15", interruptedFiles},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const TStartedProgram program = StartInterruptedProgram(dir.Path(), c.churn, c.hangupIgnored);
    ASSERT_GT(program.Pid, 0);
    ASSERT_EQ(ReadLine(program.Streams), "holding");
    for (const int signal : c.signals) {
      ::kill(program.Pid, signal);
      std::this_thread::sleep_for(100ms); // time for the signal to reach the program
    }
    SendLine(program.Streams); // the hold ends
    // The program ends on its own once told twice; an interrupted one
    // should have ended before.
    const bool outlives = c.ending == "exit 0";
    std::string ending = outlives ? "still running" : EndingWithin(program.Pid, 10s);
    if (ending == "still running") {
      SendLine(program.Streams); // the program ends
      ending = EndingWithin(program.Pid, 10s);
    }
    ::close(program.Streams);
    EXPECT_EQ(ending, c.ending);
    EXPECT_EQ(test::FileNamesIn(dir.Path()), c.files);
  }
}

} // namespace
} // namespace vk0
#endif

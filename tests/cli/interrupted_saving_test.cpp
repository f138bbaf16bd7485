// What the real vk0obj leaves when a signal comes while it writes or
// places its pair: strace holds the program in one of its system calls,
// and the test signals it there.
#ifndef _WIN32
#include "cli_test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sched.h>
#include <sys/mount.h>
#include <thread>
#include <unistd.h>

namespace vk0::cli::test {
namespace {

using namespace std::chrono_literals;
using vk0::test::BytesWrittenBy;
using vk0::test::ReadBytes;
using vk0::test::TChild;
using vk0::test::TChildOptions;
using vk0::test::TempDir;
using vk0::test::TStream;
using vk0::test::WriteBytes;

// How long strace keeps the program in the chosen call: ample time to find
// it there and signal it, even while the sanitizer builds' other tests
// keep every processor busy (1.5 s once proved too short there).
constexpr const char* kDelayMicroseconds = "3000000";

// strace is installed and the system lets it trace.
bool StraceWorks() { return std::system("strace -o /dev/null true >/dev/null 2>&1") == 0; }

enum class TTemporaries {
  Unnamed, // the usual files without a name until they are placed
  Named,   // /proc hidden from the program, so every temporary has a name from the start
};

// Gives the calling process a /proc of its own with nothing in it, so
// that vk0obj cannot name unnamed files and names every temporary.
bool HideProc() {
  return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         ::mount("none", "/proc", "tmpfs", 0, nullptr) == 0;
}

// A child whose program runs with /proc hidden, its output dropped.
TChildOptions WithProcHidden() {
  return {.Output = TStream::Null, .Error = TStream::Null, .InChild = [] {
            if (!HideProc()) ::_exit(125);
          }};
}

// Whether HideProc works here: it takes root, and a system that lets
// processes make mount namespaces.
bool ProcCanBeHidden() { return vk0::test::RunChild("true", {}, WithProcHidden()).Status == 0; }

// Starts vk0obj -q -o target model under strace, which delays the given
// call (e.g. "rename:delay_exit=...:when=1"). The child is strace.
TChild StartUnderStrace(const std::string& injection, TTemporaries temporaries, const std::string& target,
                        const std::string& model) {
  const TChildOptions options = temporaries == TTemporaries::Named
                                    ? WithProcHidden()
                                    : TChildOptions{.Output = TStream::Null, .Error = TStream::Null};
  return TChild("strace",
                {"-f", "-o", "/dev/null", "-e", "inject=" + injection, kProgramPath, "-q", "-o", target, model},
                options);
}

// The program strace started, once it runs vk0obj (strace starts other
// children of its own, to try the system's tracing).
pid_t TracedProgram(pid_t stracePid) {
  const std::string children = "/proc/" + std::to_string(stracePid) + "/task/" + std::to_string(stracePid) + "/children";
  for (auto giveUp = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < giveUp;) {
    std::ifstream list(children);
    for (pid_t child = 0; list >> child;) {
      std::string name;
      if (std::getline(std::ifstream("/proc/" + std::to_string(child) + "/comm"), name) && name == "vk0obj")
        return child;
    }
    std::this_thread::sleep_for(1ms);
  }
  return -1;
}

template <class Condition>
bool WaitFor(Condition condition) {
  for (auto giveUp = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < giveUp;) {
    if (condition()) return true;
    std::this_thread::sleep_for(1ms);
  }
  return false;
}

// "signal N" or "exit N"; strace ends as the program it ran ended.
std::string Ending(TChild& strace) {
  const int status = strace.Wait().Status;
  return status < 0 ? "signal " + std::to_string(-status) : "exit " + std::to_string(status);
}

TEST(InterruptedSaving, ASignalWaitsForThePairToBePlacedAndOneWhileWritingLeavesTheOlderPair) {
  if (!StraceWorks()) GTEST_SKIP() << "strace is missing or cannot trace here";
  TempDir models;
  WriteBytes(models.File("ship.vk0"), GoodModel());
  ASSERT_EQ(RunInProcess({"-q", models.File("ship.vk0")}).status, 0);
  const std::string newLibrary = ReadBytes(models.File("ship.mtl")), newMesh = ReadBytes(models.File("ship.obj"));
  const std::string oldLibrary = "old library\r\n", oldMesh = "old mesh\r\n";

  enum class TPhase {
    Moving,  // the first move done, the second delayed: the signal must wait for it
    Writing, // the mesh's first write delayed, the library written: nothing is placed
  };
  const struct {
    TPhase phase;
    TTemporaries temporaries;
    int signal;
  } cases[] = {
      {TPhase::Moving, TTemporaries::Unnamed, SIGINT},   {TPhase::Moving, TTemporaries::Unnamed, SIGTERM},
      {TPhase::Moving, TTemporaries::Unnamed, SIGHUP},   {TPhase::Moving, TTemporaries::Named, SIGTERM},
      {TPhase::Writing, TTemporaries::Named, SIGINT},    {TPhase::Writing, TTemporaries::Named, SIGTERM},
      {TPhase::Writing, TTemporaries::Named, SIGHUP},    {TPhase::Writing, TTemporaries::Unnamed, SIGTERM},
  };
  const bool procCanBeHidden = ProcCanBeHidden();
  bool namedRowsSkipped = false;
  for (const auto& c : cases) {
    const bool moving = c.phase == TPhase::Moving;
    SCOPED_TRACE(std::string(moving ? "moving" : "writing") +
                 (c.temporaries == TTemporaries::Named ? ", named temporaries, " : ", unnamed temporaries, ") +
                 ::strsignal(c.signal));
    if (c.temporaries == TTemporaries::Named && !procCanBeHidden) {
      namedRowsSkipped = true;
      continue;
    }
    TempDir dir;
    const std::string library = dir.File("ship.mtl"), mesh = dir.File("ship.obj");
    WriteBytes(library, oldLibrary);
    WriteBytes(mesh, oldMesh);
    // A target that exists is swapped with its replacement (renameat2), a
    // missing one is moved (rename): either way the first move is held.
    const std::string injection = moving
                                      ? std::string("rename,renameat2:delay_exit=") + kDelayMicroseconds + ":when=1"
                                      : std::string("write:delay_enter=") + kDelayMicroseconds + ":when=2";

    TChild strace = StartUnderStrace(injection, c.temporaries, mesh, models.File("ship.vk0"));
    const pid_t program = TracedProgram(strace.Pid());
    ASSERT_GT(program, 0) << "strace did not start vk0obj"; // strace is killed as it goes
    const bool inTheCall = moving ? WaitFor([&] { return ReadBytes(library) == newLibrary; })
                                  : WaitFor([&] { return BytesWrittenBy(program) >= newLibrary.size(); });
    ::kill(program, c.signal);
    const std::string ending = Ending(strace);

    ASSERT_TRUE(inTheCall) << "the program never reached the delayed call; it ended with " << ending;
    EXPECT_EQ(ending, "signal " + std::to_string(c.signal));
    const std::map<std::string, std::string> expected =
        moving ? std::map<std::string, std::string>{{"ship.mtl", newLibrary}, {"ship.obj", newMesh}}
               : std::map<std::string, std::string>{{"ship.mtl", oldLibrary}, {"ship.obj", oldMesh}};
    std::map<std::string, std::string> onDisk;
    for (const std::string& name : FileNamesIn(dir.Path())) onDisk[name] = ReadBytes(dir.File(name));
    EXPECT_EQ(onDisk, expected);
  }
  if (namedRowsSkipped) GTEST_SKIP() << "the rows with named temporaries hide /proc, which takes root and mount namespaces";
}

} // namespace
} // namespace vk0::cli::test
#endif

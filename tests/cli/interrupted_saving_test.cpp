// What the real vk0obj leaves when a signal comes while it writes or
// places its pair: strace holds the program in one of its system calls,
// and the test signals it there.
#ifndef _WIN32
#include "cli_test_support.h"
#include "support/test_helpers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace vk0::test {

using namespace vk0::cli;

namespace {

using namespace std::chrono_literals;

// How long strace keeps the program in the chosen call. A move is held
// for ample time to find it there and signal it, even while the sanitizer
// builds' other tests keep every processor busy (1.5 s once proved too
// short there); the signal must wait for it, so the test does too. A run
// held while writing is held for longer than the test waits for anything,
// so that only the signal can end it there.
constexpr const char* kMoveDelayMicroseconds = "4000000";
constexpr const char* kWriteDelayMicroseconds = "30000000";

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
  const std::string children =
      "/proc/" + std::to_string(stracePid) + "/task/" + std::to_string(stracePid) + "/children";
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

template <class Condition> bool WaitFor(Condition condition) {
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

// The threads the process has, 0 once it is gone.
int ThreadsOf(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8));
  return 0;
}

// The ending of a program that strace holds in a delayed call, without
// waiting for the delay. Once the program has begun to end (its watcher
// thread gone, only the held thread left), strace is killed, which lets
// the program go, and the program, handed to this process as its
// subreaper, is waited for here. A program that strace has already seen
// end ended as strace does.
std::string EndingOfHeld(TChild& strace, pid_t program) {
  WaitFor([&] { return ThreadsOf(program) <= 1; });
  if (ThreadsOf(program) == 0) return Ending(strace);
  ::kill(strace.Pid(), SIGKILL);
  strace.Wait();
  int status = 0;
  if (::waitpid(program, &status, 0) != program) return "not a child";
  return WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                             : "exit " + std::to_string(WEXITSTATUS(status));
}

enum class TPhase {
  Moving,  // the first move done, the second delayed: the signal must wait for it
  Writing, // the library written, the mesh's temporary made and held: nothing is placed
};

struct TInterruptCase {
  TPhase Phase;
  TTemporaries Temporaries;
  int Signal;
};

// Each case is a test of its own, so that they run side by side: every one
// spends seconds with its program held in a call.
class InterruptedSaving : public ::testing::TestWithParam<TInterruptCase> {};

TEST_P(InterruptedSaving, ASignalWaitsForThePairToBePlacedAndOneWhileWritingLeavesTheOlderPair) {
  const TInterruptCase& c = GetParam();
  if (!StraceWorks()) GTEST_SKIP() << "strace is missing or cannot trace here";
  if (c.Temporaries == TTemporaries::Named && !ProcCanBeHidden())
    GTEST_SKIP() << "the cases with named temporaries hide /proc, which takes root and mount namespaces";
  // AddressSanitizer finds the program's stack from /proc; with /proc
  // hidden it cannot clear the stack as an exception leaves a frame, and
  // reports overflows that are not there, ending the program with status 1.
  if (VK0_ADDRESS_SANITIZER && c.Temporaries == TTemporaries::Named)
    GTEST_SKIP() << "AddressSanitizer's reports are false with /proc hidden";
  TempDir models;
  WriteBytes(models.File("ship.vk0"), GoodModel());
  ASSERT_EQ(RunInProcess({"-q", models.File("ship.vk0")}).status, 0);
  const std::string newLibrary = ReadBytes(models.File("ship.mtl")), newMesh = ReadBytes(models.File("ship.obj"));
  const std::string oldLibrary = "old library\r\n", oldMesh = "old mesh\r\n";

  const bool moving = c.Phase == TPhase::Moving;
  TempDir dir;
  const std::string library = dir.File("ship.mtl"), mesh = dir.File("ship.obj");
  WriteBytes(library, oldLibrary);
  WriteBytes(mesh, oldMesh);
  // A target that exists is swapped with its replacement (renameat2), a
  // missing one is moved (rename): either way the first move is held.
  // The mesh's temporary is held as it takes the older mesh's permissions
  // (fchmod), before its first write: write calls are no sure mark, as the
  // sanitizer builds make some of their own, more or fewer from run to run.
  // GCC 12 at -O1 under ThreadSanitizer sees these concatenations copy
  // past a short string's inline buffer, which they do not: a known false
  // positive of that compiler's -Warray-bounds and -Wstringop-overflow.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#endif
  const std::string injection = moving
                                    ? std::string("rename,renameat2:delay_exit=") + kMoveDelayMicroseconds + ":when=1"
                                    : std::string("fchmod:delay_enter=") + kWriteDelayMicroseconds + ":when=2";
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

  // The program outlives strace where the test kills strace (a held write).
  ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  TChild strace = StartUnderStrace(injection, c.Temporaries, mesh, models.File("ship.vk0"));
  const pid_t program = TracedProgram(strace.Pid());
  ASSERT_GT(program, 0) << "strace did not start vk0obj"; // strace is killed as it goes
  const bool inTheCall = moving ? WaitFor([&] { return ReadBytes(library) == newLibrary; })
                                : WaitFor([&] { return BytesWrittenBy(program) >= newLibrary.size(); });
  ::kill(program, c.Signal);
  const std::string ending = moving ? Ending(strace) : EndingOfHeld(strace, program);

  ASSERT_TRUE(inTheCall) << "the program never reached the delayed call; it ended with " << ending;
  EXPECT_EQ(ending, "signal " + std::to_string(c.Signal));
  const std::map<std::string, std::string> expected =
      moving ? std::map<std::string, std::string>{{"ship.mtl", newLibrary}, {"ship.obj", newMesh}}
             : std::map<std::string, std::string>{{"ship.mtl", oldLibrary}, {"ship.obj", oldMesh}};
  std::map<std::string, std::string> onDisk;
  for (const std::string& name : FileNamesIn(dir.Path())) onDisk[name] = ReadBytes(dir.File(name));
  EXPECT_EQ(onDisk, expected);
}

// "MovingUnnamedSIGINT" and the like.
std::string CaseName(const ::testing::TestParamInfo<TInterruptCase>& info) {
  const TInterruptCase& c = info.param;
  const char* signal = c.Signal == SIGINT ? "SIGINT" : c.Signal == SIGTERM ? "SIGTERM" : "SIGHUP";
  return std::string(c.Phase == TPhase::Moving ? "Moving" : "Writing") +
         (c.Temporaries == TTemporaries::Named ? "Named" : "Unnamed") + signal;
}

INSTANTIATE_TEST_SUITE_P(, InterruptedSaving,
                         ::testing::Values(TInterruptCase{TPhase::Moving, TTemporaries::Unnamed, SIGINT},
                                           TInterruptCase{TPhase::Moving, TTemporaries::Unnamed, SIGTERM},
                                           TInterruptCase{TPhase::Moving, TTemporaries::Unnamed, SIGHUP},
                                           TInterruptCase{TPhase::Moving, TTemporaries::Named, SIGTERM},
                                           TInterruptCase{TPhase::Writing, TTemporaries::Named, SIGINT},
                                           TInterruptCase{TPhase::Writing, TTemporaries::Named, SIGTERM},
                                           TInterruptCase{TPhase::Writing, TTemporaries::Named, SIGHUP},
                                           TInterruptCase{TPhase::Writing, TTemporaries::Unnamed, SIGTERM}),
                         CaseName);

} // namespace
} // namespace vk0::test
#endif

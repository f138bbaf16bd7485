// Starts programs as child processes for tests: their arguments, where
// their standard streams lead, what they are allowed, and how they ended,
// with the bytes they wrote to the streams that were captured.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>
#ifdef _WIN32
#include "os/windows_api.h"
#else
#include <functional>
#include <sys/resource.h>
#include <sys/types.h>
#endif

namespace vk0::test {

// Where one of the child's standard streams leads.
enum class TStream {
  Captured, // a pipe, whose bytes the result holds (output and error only)
  Null,     // the null device
#ifndef _WIN32
  Closed,   // closed when the program starts
  Terminal, // a pseudo-terminal in raw mode (so it adds no CR) for output, and error too when given; shown in Out
#endif
};

#ifndef _WIN32
// Permission bits do not stop root: a test run as root starts its children
// as one of these users, and gives them the files they need.
constexpr uid_t kNobody = 65534;
constexpr uid_t kDaemon = 1; // a second unprivileged user, for files that are not the child's own

// When this process is root: gives the path (a link itself, not what it
// leads to) and everything under a folder to the user.
void GiveToUser(const std::string& path, uid_t user = kNobody);

// How much the process has written so far, as the system counts it.
std::uint64_t BytesWrittenBy(pid_t pid);
#endif

// How a child starts. On POSIX it also starts with umask 022 and no
// descriptor open beyond the three standard ones.
struct TChildOptions {
  TStream Input = TStream::Null; // Null or Closed
  TStream Output = TStream::Captured;
  TStream Error = TStream::Captured;
#ifndef _WIN32
  std::vector<std::string> Environment = {}; // "NAME=value" entries over this process's environment
  uid_t UserWhenRoot = 0;                    // who the child runs as when this process is root; 0 stays root
  rlim_t FileSizeLimit = RLIM_INFINITY;      // a write past it fails (SIGXFSZ is ignored)
  rlim_t AddressSpaceLimit = RLIM_INFINITY;
  std::function<void()> InChild = {}; // runs in the child just before the program starts
#endif
};

struct TChildResult {
  int Status = -1;       // the exit status, or minus the signal that ended the child
  bool TimedOut = false; // killed because it had not ended within the time given
  std::string Out, Err;  // the captured bytes as written (a Windows text stream's CR LF included)
};

// A started child. Its captured streams are read while it is waited for: a
// child that fills a pipe before then waits. Ending without a wait kills it.
class TChild {
public:
  // The program is a path, or on POSIX a name looked up in PATH.
  TChild(const std::string& program, const std::vector<std::string>& args, const TChildOptions& options = {});
  ~TChild();
  TChild(TChild&& other) noexcept;
  TChild(const TChild&) = delete;
  TChild& operator=(const TChild&) = delete;
  TChild& operator=(TChild&&) = delete;

  // Reads the captured streams to their end and waits for the child to
  // end; with a time, kills it with SIGKILL (Windows: terminates it) when
  // it has not ended by then.
  TChildResult Wait(std::optional<std::chrono::milliseconds> within = std::nullopt);

#ifndef _WIN32
  pid_t Pid() const { return pid_; }

private:
  pid_t pid_ = -1;
  int out_ = -1, err_ = -1; // this side of the captured streams
#else
private:
  HANDLE process_ = nullptr;
  HANDLE out_ = nullptr, err_ = nullptr;
#endif
};

// Runs the program to its end.
inline TChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                             const TChildOptions& options = {}) {
  return TChild(program, args, options).Wait();
}

} // namespace vk0::test

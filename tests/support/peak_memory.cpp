/*
 * Forks a child that runs the work and sends one number back through a pipe: its peak resident
 * size less its size beforehand. The child starts with a copy of the parent's memory, so the work
 * sees the test's data, but what it changes there is lost to the test.
 */
#include "support/peak_memory.h"

#ifdef __linux__
#include <cstring>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace vk0::test {
namespace {

// A "Field: N kB" line of /proc/self/status; -1 when it is not there.
long StatusKilobytes(const char* field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::strlen(field)));
  return -1;
}

} // namespace

long PeakGrowthKilobytes(const std::function<void()>& work) {
  int ends[2];
  if (::pipe(ends) != 0) return -1;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ends[0]);
    std::ofstream("/proc/self/clear_refs") << "5"; // the peak restarts at the current size
    const long before = StatusKilobytes("VmRSS:");
    long growth = -1;
    try {
      work();
      const long peak = StatusKilobytes("VmHWM:");
      if (before >= 0 && peak >= 0) growth = peak - before;
    } catch (...) {}
    (void)!::write(ends[1], &growth, sizeof growth);
    ::_exit(0);
  }
  ::close(ends[1]);
  long growth = -1;
  // If the child dies before writing, the read returns 0 bytes and the result is -1. That needs
  // the parent's own write end closed first, or the read would wait forever.
  if (child < 0 || ::read(ends[0], &growth, sizeof growth) != sizeof growth) growth = -1;
  ::close(ends[0]);
  if (child > 0) ::waitpid(child, nullptr, 0);
  return growth;
}

} // namespace vk0::test
#endif

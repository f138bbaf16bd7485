// The process's processors and standard streams on Linux.
#include "os/processor_count.h"
#include "os/program_text.h"
#include "os/standard_streams.h"

#include <cerrno>
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

namespace vk0 {

unsigned UsableProcessorCount() {
#ifdef CPU_COUNT
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
    return static_cast<unsigned>(CPU_COUNT(&allowed));
#endif
  const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<unsigned>(online) : 1;
}

void UseBinaryStandardStreams() {} // POSIX streams carry bytes unchanged

TStandardDescriptors OpenMissingStandardDescriptors() {
  TStandardDescriptors found;
  // The lowest free descriptor is the one open() returns: each closed one
  // is filled in turn, from 0 up.
  for (int descriptor = 0; descriptor <= 2; ++descriptor) {
    if (::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
    if (descriptor == 0) found.InputWasClosed = true;
    const int opened = ::open("/dev/null", O_RDWR);
    if (opened != descriptor && opened >= 0) {
      ::dup2(opened, descriptor);
      ::close(opened);
    }
  }
  return found;
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

struct TConsoleText::TState {};
TConsoleText::TConsoleText(std::ostream&, std::ostream&) {} // a terminal takes the bytes as they are
TConsoleText::~TConsoleText() = default;

} // namespace vk0

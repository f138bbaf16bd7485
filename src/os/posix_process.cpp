// The process's processors and standard streams on Linux.
#include "os/processor_count.h"
#include "os/standard_streams.h"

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

} // namespace vk0

// How a system's interrupt watcher settles the process before ending it:
// the part of the interrupt handling that is the same on every system,
// shared by posix_interrupts.cpp and windows_interrupts.cpp.
#pragma once

#include <string>

namespace vk0::interrupts_detail {

// Called once an interrupt has arrived, on the thread that ends the
// process. Stops new holds from starting, waits until the last hold in
// force ends, then removes every registered temporary with removeFile.
// It returns with registrations and holds stopped for good, so nothing is
// made or placed between the removal and the end of the process. A second
// call, from another thread, waits without end for the first to end the
// process.
void SettleForInterrupt(void (*removeFile)(const std::string& path));

} // namespace vk0::interrupts_detail

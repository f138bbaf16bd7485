// Interrupts never leave a user's files half placed. An interrupt (SIGINT,
// SIGTERM or SIGHUP; on Windows Ctrl+C, Ctrl+Break or the console closing)
// that arrives while outputs are being placed takes effect once they are
// in place; one that arrives while outputs are being written first removes
// every named temporary of the process. The process then ends as that
// interrupt would have ended it.
//
// Interrupts are the whole process's, so this is its one piece of shared
// state: the temporaries on disk and the holds in force.
#pragma once

#include <string>

namespace vk0 {

// Takes over the interrupts for the whole process while it lives, and on
// Linux ignores SIGXFSZ, so that a write past the file-size limit fails
// with EFBIG as any failed write does rather than ending the process. Made
// once, at the top of main, before any other thread starts (threads
// started later inherit what it sets up). Without it, interrupts end the
// process at once, as they would by default.
class TInterruptHandling {
public:
  TInterruptHandling();
  ~TInterruptHandling();
  TInterruptHandling(const TInterruptHandling&) = delete;
  TInterruptHandling& operator=(const TInterruptHandling&) = delete;
};

// While any such object lives, on any thread, an interrupt waits; it takes
// effect when the last one ends. Held around the moves that place a set of
// outputs, so that they are made all or none.
class TInterruptsHeld {
public:
  TInterruptsHeld();
  ~TInterruptsHeld();
  TInterruptsHeld(const TInterruptsHeld&) = delete;
  TInterruptsHeld& operator=(const TInterruptsHeld&) = delete;
};

// A named temporary that an interrupt removes before the process ends.
// Registered before the file is made; forgotten once it has been moved
// into place or removed. A path may be registered more than once; each
// registration is forgotten once.
void RegisterTemporary(const std::string& path);
void ForgetTemporary(const std::string& path);

} // namespace vk0

// The holds and the registered temporaries, the same on every system: a
// count of the holds in force and a list of the temporaries, behind one
// lock that an interrupt takes for good once the holds have ended. The
// systems' files start the watching and end the process.
#include "os/interrupts.h"
#include "os/interrupt_settling.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace vk0 {
namespace {

// The process's one shared state (see interrupts.h). It is never
// destroyed: a thread may still be holding or registering while the
// process ends.
struct TInterruptState {
  std::mutex Lock;
  std::condition_variable HoldsChanged;
  unsigned Holds = 0;       // threads with a hold in force
  bool Interrupted = false; // an interrupt waits for the holds to end
  std::vector<std::string> Temporaries;
};

TInterruptState& State() {
  static TInterruptState* const state = new TInterruptState;
  return *state;
}

// How many holds this thread has in force. Only its outermost one counts
// for the process, so a thread that holds again inside a hold never waits
// for an interrupt that waits for it.
thread_local unsigned tHoldDepth = 0;

} // namespace

TInterruptsHeld::TInterruptsHeld() {
  if (tHoldDepth++ > 0) return;
  TInterruptState& state = State();
  std::unique_lock lock(state.Lock);
  // Once an interrupt has come, no new hold starts: the process is ending.
  state.HoldsChanged.wait(lock, [&] { return !state.Interrupted; });
  ++state.Holds;
}

TInterruptsHeld::~TInterruptsHeld() {
  if (--tHoldDepth > 0) return;
  TInterruptState& state = State();
  const std::lock_guard lock(state.Lock);
  if (--state.Holds == 0) state.HoldsChanged.notify_all();
}

void RegisterTemporary(const std::string& path) {
  TInterruptState& state = State();
  const std::lock_guard lock(state.Lock);
  state.Temporaries.push_back(path);
}

void ForgetTemporary(const std::string& path) {
  TInterruptState& state = State();
  const std::lock_guard lock(state.Lock);
  const auto found = std::find(state.Temporaries.rbegin(), state.Temporaries.rend(), path);
  if (found != state.Temporaries.rend()) state.Temporaries.erase(std::next(found).base());
}

namespace interrupts_detail {

void SettleForInterrupt(void (*removeFile)(const std::string& path)) {
  TInterruptState& state = State();
  std::unique_lock lock(state.Lock);
  if (state.Interrupted) {
    // Another interrupt is already ending the process.
    state.HoldsChanged.wait(lock, [] { return false; });
  }
  state.Interrupted = true;
  state.HoldsChanged.wait(lock, [&] { return state.Holds == 0; });
  for (const std::string& path : state.Temporaries) removeFile(path);
  state.Temporaries.clear();
  lock.release(); // kept locked: nothing is registered or held any more
}

} // namespace interrupts_detail
} // namespace vk0

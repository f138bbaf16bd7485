// Interrupts on Linux: SIGINT, SIGTERM and SIGHUP are blocked in every
// thread and read by one watcher thread from a signalfd. On a signal it
// settles the process (holds ended, temporaries removed), then puts the
// default action back and raises the signal again, so the process ends
// as the signal would have ended it. A signal ignored at the start (as
// nohup ignores SIGHUP) is left ignored. SIGXFSZ is ignored, so that a
// write past the file-size limit fails like any other; every other signal
// is untouched.
// A program started from here would inherit the blocked signals; the
// converter starts none.
#include "os/interrupt_settling.h"
#include "os/interrupts.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <poll.h>
#include <pthread.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace vk0 {
namespace {

constexpr std::array kInterruptSignals{SIGINT, SIGTERM, SIGHUP};

bool IsIgnored(int signal) {
  struct sigaction action {};
  return ::sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN;
}

void RemoveFile(const std::string& path) { ::unlink(path.c_str()); }

// Ends the process by the signal, as its default action does.
[[noreturn]] void EndBySignal(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  ::sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, nullptr);
  sigset_t only;
  ::sigemptyset(&only);
  ::sigaddset(&only, signal);
  ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signal);       // to this thread, where it is no longer blocked
  ::_exit(128 + signal); // not reached: the default action ends the process
}

// The watcher thread and what it reads from. One at a time, for the
// process (see interrupts.h).
class TSignalWatcher {
public:
  TSignalWatcher();
  ~TSignalWatcher();
  TSignalWatcher(const TSignalWatcher&) = delete;
  TSignalWatcher& operator=(const TSignalWatcher&) = delete;

private:
  void Watch();

  sigset_t caught_;
  sigset_t previousMask_;
  int signalFd_ = -1;
  int stopFd_ = -1; // an eventfd written when the watcher is to end
  std::thread thread_;
};

TSignalWatcher::TSignalWatcher() {
  ::sigemptyset(&caught_);
  for (const int signal : kInterruptSignals)
    if (!IsIgnored(signal)) ::sigaddset(&caught_, signal);
  // Blocked before the watcher starts, so that it and every thread started
  // later inherit the mask: the signals reach the process only through the
  // signalfd.
  ::pthread_sigmask(SIG_BLOCK, &caught_, &previousMask_);
  signalFd_ = ::signalfd(-1, &caught_, SFD_CLOEXEC);
  stopFd_ = ::eventfd(0, EFD_CLOEXEC);
  if (signalFd_ >= 0 && stopFd_ >= 0) {
    try {
      thread_ = std::thread([this] { Watch(); });
      return;
    } catch (const std::system_error&) {}
  }
  // Out of descriptors or threads at the very start: the signals keep
  // their default effect, as they would without the handling.
  if (signalFd_ >= 0) ::close(signalFd_);
  if (stopFd_ >= 0) ::close(stopFd_);
  ::pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
}

TSignalWatcher::~TSignalWatcher() {
  if (!thread_.joinable()) return; // never started
  const std::uint64_t stop = 1;
  (void)!::write(stopFd_, &stop, sizeof stop);
  thread_.join();
  ::close(signalFd_);
  ::close(stopFd_);
  // A signal that came after the watcher ended is still pending: it takes
  // its default effect here.
  ::pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
}

void TSignalWatcher::Watch() {
  for (;;) {
    pollfd waited[] = {{signalFd_, POLLIN, 0}, {stopFd_, POLLIN, 0}};
    if (::poll(waited, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return; // cannot happen with valid descriptors
    }
    if (waited[1].revents != 0) return;
    signalfd_siginfo info{};
    if (::read(signalFd_, &info, sizeof info) != static_cast<ssize_t>(sizeof info)) continue;
    const int signal = static_cast<int>(info.ssi_signo);
    // Later signals stay blocked and pending: this one ends the process.
    interrupts_detail::SettleForInterrupt(RemoveFile);
    EndBySignal(signal);
  }
}

TSignalWatcher*& CurrentWatcher() {
  static TSignalWatcher* watcher = nullptr;
  return watcher;
}

} // namespace

TInterruptHandling::TInterruptHandling() {
  if (CurrentWatcher() != nullptr) throw std::logic_error("The interrupts are already handled");
  // A write past the file-size limit (ulimit -f) fails with EFBIG instead
  // of ending the process, so that it is reported as any failed write and
  // the rest of a batch goes on.
  ::signal(SIGXFSZ, SIG_IGN);
  CurrentWatcher() = new TSignalWatcher;
}

TInterruptHandling::~TInterruptHandling() {
  delete CurrentWatcher();
  CurrentWatcher() = nullptr;
}

} // namespace vk0

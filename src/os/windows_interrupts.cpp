// Interrupts on Windows: the console calls a handler on a thread of its
// own for Ctrl+C, Ctrl+Break and the console closing. The handler settles
// the process (holds ended, temporaries removed) and ends it with the
// status Ctrl+C gives by default. Ctrl+C that the process ignores from
// its start (a new process group) never reaches the handler, so it stays
// ignored. A program without a console gets none of these events.
#include "os/interrupt_settling.h"
#include "os/interrupts.h"

#include "os/windows_api.h"
#include "os/windows_text.h"

#include <stdexcept>

namespace vk0 {
namespace {

// STATUS_CONTROL_C_EXIT: how a process ended by Ctrl+C exits.
constexpr UINT kControlCExit = 0xC000013A;

// The temporaries are open with delete sharing: removed even while the
// thread writing one still holds it.
void RemoveFile(const std::string& path) { ::DeleteFileW(windows::SystemPath(path).c_str()); }

BOOL WINAPI OnConsoleEvent(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT)
    return FALSE; // the next handler, or the default
  interrupts_detail::SettleForInterrupt(RemoveFile);
  ::ExitProcess(kControlCExit);
}

bool& HandlerInstalled() {
  static bool installed = false;
  return installed;
}

} // namespace

TInterruptHandling::TInterruptHandling() {
  if (HandlerInstalled()) throw std::logic_error("The interrupts are already handled");
  // Where the handler cannot be added, the events keep their default effect.
  HandlerInstalled() = ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE) != 0;
}

TInterruptHandling::~TInterruptHandling() {
  ::SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
  HandlerInstalled() = false;
}

} // namespace vk0

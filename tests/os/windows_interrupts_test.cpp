// The interrupt handling on Windows, through a real program that registers
// temporaries, holds, and gets a console event during the hold.
#ifdef _WIN32
#include "support/model_builder.h"
#include "support/test_helpers.h"

#include <gtest/gtest.h>

#include "os/windows_api.h"

#include <cstdio>
#include <set>
#include <string>

namespace vk0 {
namespace {

struct TStartedProgram {
  PROCESS_INFORMATION Process{};
  HANDLE Input = nullptr;  // the program's standard input
  HANDLE Output = nullptr; // its standard output
};

// Starts the program on the folder in a process group of its own, so that
// a console event can be sent to it alone.
TStartedProgram StartInterruptedProgram(const std::string& folder) {
  TStartedProgram program;
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  HANDLE childInput = nullptr, childOutput = nullptr;
  ::CreatePipe(&childInput, &program.Input, &inherited, 0);
  ::CreatePipe(&program.Output, &childOutput, &inherited, 0);
  ::SetHandleInformation(program.Input, HANDLE_FLAG_INHERIT, 0);
  ::SetHandleInformation(program.Output, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = childInput;
  startup.hStdOutput = childOutput;
  startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
  std::string commandLine = "\"" VK0_INTERRUPTED_PROGRAM "\" \"" + folder + "\"";
  if (!::CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_NEW_PROCESS_GROUP, nullptr, nullptr,
                        &startup, &program.Process))
    program.Process.hProcess = nullptr;
  ::CloseHandle(childInput);
  ::CloseHandle(childOutput);
  return program;
}

std::string ReadLine(HANDLE pipe) {
  std::string line;
  char c = 0;
  DWORD got = 0;
  while (::ReadFile(pipe, &c, 1, &got, nullptr) && got == 1 && c != '\n')
    if (c != '\r') line += c;
  return line;
}

void SendLine(HANDLE pipe) {
  DWORD written = 0;
  ::WriteFile(pipe, "go on\n", 6, &written, nullptr);
}

// The exit code, or "still running" when it has not ended in time.
std::string EndingWithin(HANDLE process, DWORD milliseconds) {
  if (::WaitForSingleObject(process, milliseconds) != WAIT_OBJECT_0) return "still running";
  DWORD code = 0;
  ::GetExitCodeProcess(process, &code);
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(code));
  return text;
}

// Ctrl+Break, as the program's own group can be sent it (Ctrl+C cannot be
// sent to one group alone).
TEST(Interrupts, ACtrlBreakDuringAHoldWaitsForItThenRemovesTheTemporariesAndEndsTheProcess) {
  // The event goes through the console that the program shares with the
  // test; a test started without one (as under Wine) makes one first.
  ::AllocConsole();
  test::TempDir dir;
  TStartedProgram program = StartInterruptedProgram(dir.Path());
  ASSERT_NE(program.Process.hProcess, nullptr);
  ASSERT_EQ(ReadLine(program.Output), "holding");
  const bool sent = ::GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, program.Process.dwProcessId) != 0;
  const DWORD sendError = sent ? 0 : ::GetLastError();
  std::string ending;
  if (sent) {
    ::Sleep(100);            // time for the event to reach the program
    SendLine(program.Input); // the hold ends
    ending = EndingWithin(program.Process.hProcess, 10000);
    if (ending == "still running") {
      SendLine(program.Input); // the program ends
      ending = EndingWithin(program.Process.hProcess, 10000);
    }
  } else {
    // Nothing to wait for: the program is ended here and now.
    ::TerminateProcess(program.Process.hProcess, 1);
    ::WaitForSingleObject(program.Process.hProcess, INFINITE);
  }
  for (HANDLE handle : {program.Input, program.Output, program.Process.hProcess, program.Process.hThread})
    ::CloseHandle(handle);
  // Wine's console refuses to send events between processes.
  if (!sent) GTEST_SKIP() << "the console did not send the event (error " << sendError << ")";
  EXPECT_EQ(ending, "0xC000013A");
  EXPECT_EQ(test::FileNamesIn(dir.Path()), (std::set<std::string>{"held-to-end", "placed.tmp"}));
}

} // namespace
} // namespace vk0
#endif

// The converter's start on Windows: the application window with the
// application title, the main window, opened on the model file the command
// line names (if any), and the input loop until the main window is closed.
#include "os/standard_streams.h"
#include "ui/start_options.h"
#include "ui/win32/application_window.h"
#include "ui/win32/main_window.h"
#include "ui/win32/message_loop.h"
#include "ui/win32/shell_files.h"

namespace {

// Prints --help's or --version's text: on the standard output a console
// or a redirection handed the program, else on the console of the program
// that started it. A program started with neither has nowhere to print.
int PrintStartText(const std::string& text) {
  HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
  if ((out == nullptr || out == INVALID_HANDLE_VALUE) && ::AttachConsole(ATTACH_PARENT_PROCESS))
    out = ::CreateFileA("CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (out == nullptr || out == INVALID_HANDLE_VALUE) return 0;
  DWORD written = 0;
  return ::WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) && written == text.size()
             ? 0
             : 1;
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  vk0::OpenMissingStandardDescriptors(); // no file the window writes can take one
  // --help and --version print and end before any window is made.
  if (const auto text = vk0::ui::StartOptionText(vk0::ui::CommandLineFile())) return PrintStartText(*text);
  const HICON icon = ::LoadIconA(instance, "MAINICON");

  vk0::ui::TApplicationWindow application(instance, icon);
  vk0::ui::TWin32MainWindow window(instance, icon, application);
  if (application.Handle() == nullptr || window.Handle() == nullptr) return 1; // no desktop to show them on
  window.OpenFile(vk0::ui::CommandLineFile());
  application.Show();
  window.Show();

  return vk0::ui::RunMessageLoop(window.Handle());
}

// The converter's start on Windows: the application window with the
// application title, the main window, opened on the model file the command
// line names (if any), and the input loop until the main window is closed.
#include "os/standard_streams.h"
#include "ui/win32/application_window.h"
#include "ui/win32/main_window.h"
#include "ui/win32/message_loop.h"
#include "ui/win32/shell_files.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  vk0::OpenMissingStandardDescriptors(); // no file the window writes can take one
  const HICON icon = ::LoadIconA(instance, "MAINICON");

  vk0::ui::TApplicationWindow application(instance, icon);
  vk0::ui::TWin32MainWindow window(instance, icon, application);
  if (application.Handle() == nullptr || window.Handle() == nullptr) return 1; // no desktop to show them on
  window.OpenFile(vk0::ui::CommandLineFile());
  application.Show();
  window.Show();

  return vk0::ui::RunMessageLoop(window.Handle());
}

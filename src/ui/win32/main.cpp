// The converter's start on Windows: the application window with the
// application title, the main window, and the input loop until the main
// window is closed.
#include "ui/win32/application_window.h"
#include "ui/win32/main_window.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  // The program takes nothing from its command line.
  const HICON icon = ::LoadIconA(instance, "MAINICON");

  vk0::ui::TApplicationWindow application(instance, icon);
  vk0::ui::TWin32MainWindow window(instance, icon, application);
  if (application.Handle() == nullptr || window.Handle() == nullptr) return 1; // no desktop to show them on
  application.Show();
  window.Show();

  // The dialog keys (Tab, Shift+Tab, the arrows) move through the controls
  // in their tab order; no button is the default one.
  MSG message;
  while (::GetMessageA(&message, nullptr, 0, 0) > 0) {
    if (::IsDialogMessageA(window.Handle(), &message)) continue;
    ::TranslateMessage(&message);
    ::DispatchMessageA(&message);
  }
  return 0;
}

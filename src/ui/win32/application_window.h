// The program's application window: never seen itself, it carries the
// application title, owns the main window and with it the taskbar entry,
// and hears the system's settings-change broadcasts.
#pragma once

#include "ui/win32/native_window.h"

namespace vk0::ui {

class TApplicationWindow : public TNativeWindow {
public:
  // Creates the window, titled with the application title, at zero size in
  // the middle of the screen; Show makes it the taskbar entry.
  TApplicationWindow(HINSTANCE instance, HICON icon);
  ~TApplicationWindow();

  HWND Handle() const { return handle_; }
  // The window that activating the taskbar entry brings forward.
  void SetMainWindow(HWND main) { main_ = main; }
  void Show();
  // Minimising the main window minimises the program: the entry stays on
  // the taskbar and the main window hides until the entry is restored.
  void Minimize();

private:
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override;
  void ActivateLastPopup();

  HWND main_ = nullptr;
  UINT taskbarCreated_ = 0;
};

} // namespace vk0::ui

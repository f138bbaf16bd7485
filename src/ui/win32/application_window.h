// The program's application window: never seen itself, it carries the
// application title, owns the main window and with it the taskbar entry,
// and hears the system's settings-change broadcasts.
#pragma once

#include "ui/win32/native_window.h"

namespace vk0::ui {

class TForm1;

class TApplicationWindow : public TNativeWindow {
public:
  // Creates the window, titled with the application title, at zero size in
  // the middle of the screen; Show makes it the taskbar entry.
  TApplicationWindow(HINSTANCE instance, HICON icon);
  ~TApplicationWindow();

  HWND Handle() const { return handle_; }
  // The window that activating the taskbar entry brings forward.
  void SetMainWindow(HWND main) { main_ = main; }
  // The form whose decimal symbol follows the user's regional settings, or
  // nullptr for none.
  void SetForm(TForm1* form) { form_ = form; }
  void Show();
  // Minimising the main window minimises the program: the entry stays on
  // the taskbar and the main window hides until the entry is restored.
  void Minimize();

private:
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override;
  void ActivateLastPopup();
  void FollowUserSettings();

  HWND main_ = nullptr;
  TForm1* form_ = nullptr;
  UINT taskbarCreated_ = 0;
};

} // namespace vk0::ui

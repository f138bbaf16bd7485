// What both of the program's windows share on the Win32 API: a window class
// registered once, and the window procedure that hands every message to the
// object the window was created for, letting nothing thrown unwind into the
// system's code.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace vk0::ui {

struct TWindowClass {
  const char* Name;
  HICON Icon;
  HBRUSH Background; // nullptr: the window paints its own background
};

struct TWindowCreation {
  const char* Title;
  DWORD Style;
  int Left, Top, Width, Height;
  HWND Owner;
};

class TNativeWindow {
public:
  TNativeWindow(const TNativeWindow&) = delete;
  TNativeWindow& operator=(const TNativeWindow&) = delete;

protected:
  TNativeWindow() = default;
  ~TNativeWindow() = default;

  // Registers the class unless this program has already, then creates the
  // window, whose messages from then on reach Handle. A message that Handle
  // leaves by an exception gets the system's default answer.
  void Create(HINSTANCE instance, const TWindowClass& windowClass, const TWindowCreation& creation);

  // Answers one message of the window; handle_ is the window's. The window's
  // last message, WM_NCDESTROY, is answered here and never reaches it.
  virtual LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) = 0;

  HWND handle_ = nullptr; // nullptr once the window is destroyed

private:
  static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
};

} // namespace vk0::ui

/*
 * Takes the thread's messages one by one until the quit message, dropping Esc, offering the rest
 * to the dialog keys, and dispatching what those leave.
 */
#include "ui/win32/message_loop.h"

namespace vk0::ui {
namespace {

bool IsEscapeForWindow(const MSG& message, HWND mainWindow) {
  const bool escape = (message.message == WM_KEYDOWN || message.message == WM_KEYUP || message.message == WM_CHAR) &&
                      message.wParam == VK_ESCAPE;
  return escape && (message.hwnd == mainWindow || ::IsChild(mainWindow, message.hwnd));
}

} // namespace

bool HandleDialogKeys(HWND mainWindow, MSG& message) {
  return IsEscapeForWindow(message, mainWindow) || ::IsDialogMessageA(mainWindow, &message);
}

int RunMessageLoop(HWND mainWindow) {
  MSG message;
  // GetMessage returns -1 when it fails, which is true as a bare condition; the comparison ends
  // the loop then too.
  while (::GetMessageA(&message, nullptr, 0, 0) > 0) {
    if (HandleDialogKeys(mainWindow, message)) continue;
    ::TranslateMessage(&message);
    ::DispatchMessageA(&message);
  }
  return message.message == WM_QUIT ? static_cast<int>(message.wParam) : 0;
}

} // namespace vk0::ui

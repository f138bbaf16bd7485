#include "ui/win32/application_window.h"

#include "os/thread_locale.h"
#include "ui/deconv.h"

namespace vk0::ui {
namespace {

constexpr char kClassName[] = "TApplication";
// Posted to itself when activated, so the window the user meant comes
// forward once the activation has settled.
constexpr UINT kActivatePopupMessage = WM_APP + 1;

} // namespace

TApplicationWindow::TApplicationWindow(HINSTANCE instance, HICON icon) {
  taskbarCreated_ = ::RegisterWindowMessageA("TaskbarCreated");
  // A captioned pop-up of no size: it has a taskbar button and a system
  // menu, but nothing of it is ever drawn on the screen.
  Create(instance, {kClassName, icon, nullptr},
         {kApplicationTitle, WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
          ::GetSystemMetrics(SM_CXSCREEN) / 2, ::GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0, nullptr});
}

TApplicationWindow::~TApplicationWindow() {
  if (handle_ != nullptr) ::DestroyWindow(handle_);
}

void TApplicationWindow::Show() { ::ShowWindow(handle_, SW_SHOWNORMAL); }

void TApplicationWindow::Minimize() {
  ::ShowWindow(handle_, SW_MINIMIZE);
  if (main_ != nullptr) ::ShowWindow(main_, SW_HIDE);
}

void TApplicationWindow::ActivateLastPopup() {
  if (main_ == nullptr || ::IsIconic(handle_)) return;
  // The main window, or the error box or dialog that is open over it.
  HWND popup = ::GetLastActivePopup(handle_);
  if (popup == handle_ || !::IsWindowVisible(popup) || !::IsWindowEnabled(popup)) popup = main_;
  if (::IsWindowVisible(popup)) ::SetForegroundWindow(popup);
}

// The user changed the regional settings (or the shell restarted): follow
// the user's locale again, replacing a "." that a conversion had set.
void TApplicationWindow::FollowUserSettings() {
  ResetThreadLocale();
  if (form_ != nullptr) form_->FollowUserDecimalSymbol();
}

LRESULT TApplicationWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SETTINGCHANGE || (taskbarCreated_ != 0 && message == taskbarCreated_)) {
    FollowUserSettings();
    return ::DefWindowProcA(handle_, message, wParam, lParam);
  }
  switch (message) {
  case WM_ACTIVATE:
    if (LOWORD(wParam) != WA_INACTIVE) ::PostMessageA(handle_, kActivatePopupMessage, 0, 0);
    return 0;
  case kActivatePopupMessage: ActivateLastPopup(); return 0;
  case WM_SIZE:
    // Restored from the taskbar: the main window comes back with it.
    if (wParam == SIZE_RESTORED && main_ != nullptr && !::IsWindowVisible(main_)) {
      ::ShowWindow(main_, SW_SHOW);
      ActivateLastPopup();
    }
    return 0;
  case WM_CLOSE:
    // "Close window" on the taskbar entry closes the main window.
    if (main_ != nullptr) ::PostMessageA(main_, WM_CLOSE, 0, 0);
    return 0;
  default: return ::DefWindowProcA(handle_, message, wParam, lParam);
  }
}

} // namespace vk0::ui

#include "ui/win32/application_window.h"

#include "os/decimal_symbol.h"
#include "os/thread_locale.h"
#include "text/number_text.h"
#include "ui/deconv.h"

namespace vk0::ui {
namespace {

constexpr char ClassName[] = "TApplication";
// Posted to itself when activated, so the window the user meant comes
// forward once the activation has settled.
constexpr UINT ActivatePopupMessage = WM_APP + 1;

void RegisterClassOnce(HINSTANCE instance, HICON icon, WNDPROC procedure) {
  WNDCLASSEXA windowClass{};
  if (::GetClassInfoExA(instance, ClassName, &windowClass)) return;
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = instance;
  windowClass.hIcon = icon;
  windowClass.hIconSm = icon;
  windowClass.hCursor = ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512)); // IDC_ARROW
  windowClass.lpszClassName = ClassName;
  ::RegisterClassExA(&windowClass);
}

// The user changed the regional settings (or the shell restarted): follow
// the user's locale again, replacing a "." that a conversion had set.
void ReloadDecimalPoint() {
  ResetThreadLocale();
  DecimalPoint = ReadUserDecimalSymbol();
}

} // namespace

TApplicationWindow::TApplicationWindow(HINSTANCE instance, HICON icon) {
  RegisterClassOnce(instance, icon, &WindowProcedure);
  taskbarCreated_ = ::RegisterWindowMessageA("TaskbarCreated");
  // A captioned pop-up of no size: it has a taskbar button and a system
  // menu, but nothing of it is ever drawn on the screen.
  handle_ = ::CreateWindowExA(0, ClassName, ApplicationTitle,
                              WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                              ::GetSystemMetrics(SM_CXSCREEN) / 2, ::GetSystemMetrics(SM_CYSCREEN) / 2,
                              0, 0, nullptr, nullptr, instance, this);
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

LRESULT CALLBACK TApplicationWindow::WindowProcedure(HWND window, UINT message, WPARAM wParam,
                                                     LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    auto* self = static_cast<TApplicationWindow*>(create->lpCreateParams);
    self->handle_ = window;
    ::SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<TApplicationWindow*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
  if (self == nullptr) return ::DefWindowProcA(window, message, wParam, lParam);
  return self->Handle(message, wParam, lParam);
}

LRESULT TApplicationWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SETTINGCHANGE || (taskbarCreated_ != 0 && message == taskbarCreated_)) {
    ReloadDecimalPoint();
    return ::DefWindowProcA(handle_, message, wParam, lParam);
  }
  switch (message) {
  case WM_ACTIVATE:
    if (LOWORD(wParam) != WA_INACTIVE) ::PostMessageA(handle_, ActivatePopupMessage, 0, 0);
    return 0;
  case ActivatePopupMessage:
    ActivateLastPopup();
    return 0;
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
  case WM_NCDESTROY:
    ::SetWindowLongPtrA(handle_, GWLP_USERDATA, 0);
    handle_ = nullptr;
    return 0;
  default:
    return ::DefWindowProcA(handle_, message, wParam, lParam);
  }
}

} // namespace vk0::ui

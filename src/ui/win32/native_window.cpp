/*
 * Ties each window to the C++ object it is created for. Create passes the object's address through
 * CreateWindowEx; the window procedure stores it in the window's user data at WM_NCCREATE, finds
 * it there for later messages and calls Handle, until WM_NCDESTROY cuts the tie. handle_ is set
 * inside that creation call, so Handle can already use it for the messages creation sends.
 */
#include "ui/win32/native_window.h"

namespace vk0::ui {
namespace {

void RegisterClassOnce(HINSTANCE instance, const TWindowClass& windowClass, WNDPROC procedure) {
  WNDCLASSEXA registered{};
  // The first registration of a name stays: a later window with the same class name keeps the
  // first one's icon and background.
  if (::GetClassInfoExA(instance, windowClass.Name, &registered)) return;
  registered.cbSize = sizeof registered;
  registered.lpfnWndProc = procedure;
  registered.hInstance = instance;
  registered.hIcon = windowClass.Icon;
  registered.hIconSm = windowClass.Icon;
  registered.hCursor = ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512)); // IDC_ARROW
  registered.hbrBackground = windowClass.Background;
  registered.lpszClassName = windowClass.Name;
  ::RegisterClassExA(&registered);
}

} // namespace

void TNativeWindow::Create(HINSTANCE instance, const TWindowClass& windowClass, const TWindowCreation& creation) {
  RegisterClassOnce(instance, windowClass, &WindowProcedure);
  // The object's own address as the base class sees it: WindowProcedure
  // takes it back as a TNativeWindow.
  TNativeWindow* self = this;
  ::CreateWindowExA(0, windowClass.Name, creation.Title, creation.Style, creation.Left, creation.Top, creation.Width,
                    creation.Height, creation.Owner, nullptr, instance, self);
}

LRESULT CALLBACK TNativeWindow::WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    auto* self = static_cast<TNativeWindow*>(create->lpCreateParams);
    self->handle_ = window;
    ::SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<TNativeWindow*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
  // Some messages, such as WM_GETMINMAXINFO, come before WM_NCCREATE, when no object is stored
  // yet.
  if (self == nullptr) return ::DefWindowProcA(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    ::SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    self->handle_ = nullptr;
    return 0;
  }
  try {
    return self->Handle(message, wParam, lParam);
  } catch (...) {
    return ::DefWindowProcA(window, message, wParam, lParam);
  }
}

} // namespace vk0::ui

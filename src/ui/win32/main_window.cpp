#include "ui/win32/main_window.h"

#include "os/paths.h"
#include "os/windows_text.h"
#include "ui/form_layout.h"
#include "ui/screen_place.h"
#include "ui/win32/error_box.h"
#include "ui/win32/open_dialog.h"
#include "ui/win32/shell_files.h"
#include "ui/win32/work_area.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace vk0::ui {
namespace {

constexpr char kClassName[] = "TForm1";
// Child-window identifiers start above IDOK and IDCANCEL, which the dialog
// keys (Enter, Esc) send to the window: no control answers them.
constexpr int kFirstControlId = 100;
// A text position past the end of any edit control's text.
constexpr WPARAM kTextEnd = 0x7FFFFFFF;

int ControlIdOf(TControlId id) { return kFirstControlId + static_cast<int>(id); }

HFONT CreateWindowFont() {
  return ::CreateFontA(-kForm1Layout.FontPixelHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                       std::string(kForm1Layout.FontName).c_str());
}

struct TNativeControl {
  const wchar_t* ClassName;
  DWORD Style;
  DWORD ExtendedStyle;
};

TNativeControl NativeControlOf(TControlKind kind) {
  switch (kind) {
  case TControlKind::Label: return {L"STATIC", SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0};
  case TControlKind::Edit: return {L"EDIT", ES_LEFT | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE};
  case TControlKind::Button: return {L"BUTTON", BS_PUSHBUTTON, 0};
  case TControlKind::Memo:
    // Read-only, wrapping at its width (no ES_AUTOHSCROLL), vertical bar only.
    return {L"EDIT", ES_LEFT | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL, WS_EX_CLIENTEDGE};
  }
  return {L"STATIC", 0, 0};
}

// The controls in the order they are created: the tab stops by their tab
// order, which is the order the dialog keys move through them, then the
// labels.
std::vector<TControlLayout> CreationOrder() {
  std::vector<TControlLayout> order(kForm1Controls.begin(), kForm1Controls.end());
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
    const bool aStops = a.TabOrder >= 0, bStops = b.TabOrder >= 0;
    if (aStops != bStops) return aStops;
    return aStops && a.TabOrder < b.TabOrder;
  });
  return order;
}

// A control's text as the window's logic holds it: UTF-8, so that a path
// outside the code page reaches its file.
std::string WindowText(HWND window) {
  const int length = ::GetWindowTextLengthW(window);
  if (length <= 0) return {};
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = ::GetWindowTextW(window, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(std::max(copied, 0)));
  return windows::TextOfBox(text);
}

// Labels grow to show their whole text on one line, as self-sizing labels
// do: the layout's widths fit Tahoma, and a wider stand-in font must not
// cut or wrap them. They never shrink.
void FitLabelToText(HWND label, HFONT font, const TControlLayout& layout) {
  const HDC context = ::GetDC(label);
  const HGDIOBJ previous = ::SelectObject(context, font);
  SIZE extent{};
  const std::string text(layout.Text);
  const bool measured = ::GetTextExtentPoint32A(context, text.c_str(), static_cast<int>(text.size()), &extent) != 0;
  ::SelectObject(context, previous);
  ::ReleaseDC(label, context);
  if (!measured) return;
  const int width = std::max<int>(layout.Width, extent.cx);
  const int height = std::max<int>(layout.Height, extent.cy);
  if (width != layout.Width || height != layout.Height)
    ::SetWindowPos(label, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// An edit control's caret and scroll back to its first line.
void ShowFirstLine(HWND edit) {
  ::SendMessageW(edit, EM_SETSEL, 0, 0);
  ::SendMessageW(edit, EM_LINESCROLL, 0, -::SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0));
}

// The memo is a standard memo that does not take Tab: a multiline edit asks
// for every key, so the Tab keys are turned back to the dialog keys, which
// move the focus on. Everything else, Ctrl+C and Ctrl+A among it, stays.
LRESULT CALLBACK MemoProcedure(HWND memo, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto edit = reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(memo, GWLP_USERDATA));
  const LRESULT result = ::CallWindowProcW(edit, memo, message, wParam, lParam);
  const auto* key = reinterpret_cast<const MSG*>(lParam);
  if (message == WM_GETDLGCODE && key != nullptr && key->wParam == VK_TAB &&
      (key->message == WM_KEYDOWN || key->message == WM_CHAR))
    return result & ~(DLGC_WANTTAB | DLGC_WANTALLKEYS);
  return result;
}

void LetTabLeave(HWND memo) {
  ::SetWindowLongPtrW(memo, GWLP_USERDATA, ::GetWindowLongPtrW(memo, GWLP_WNDPROC));
  ::SetWindowLongPtrW(memo, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MemoProcedure));
}

bool IsChildControl(HWND parent, HWND window) { return window != nullptr && ::GetParent(window) == parent; }

} // namespace

TWin32MainWindow::TWin32MainWindow(HINSTANCE instance, HICON icon, TApplicationWindow& application)
    : application_(application), form_(*this) {
  font_ = CreateWindowFont();
  // The outer size and place as laid out, moved where needed to lie wholly
  // on the screen; the client area is what the frame leaves of it. Owned by
  // the application window, so the taskbar entry is the application's, not
  // this window's.
  const TScreenRect place = FitToWorkArea(kForm1Rect, WorkAreaAround(kForm1Rect));
  const std::string caption(kForm1Layout.Caption);
  Create(instance, {kClassName, icon, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)},
         {caption.c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, place.Left, place.Top, place.Width, place.Height,
          application.Handle()});
  CreateControls(instance);
  if (handle_ != nullptr) ::DragAcceptFiles(handle_, TRUE);
  application_.SetMainWindow(handle_);
  application_.SetForm(&form_);
  form_.FormCreate();
}

TWin32MainWindow::~TWin32MainWindow() {
  application_.SetForm(nullptr);
  if (handle_ != nullptr) ::DestroyWindow(handle_);
  if (font_ != nullptr) ::DeleteObject(font_);
}

void TWin32MainWindow::CreateControls(HINSTANCE instance) {
  for (const auto& layout : CreationOrder()) {
    const TNativeControl native = NativeControlOf(layout.Kind);
    const DWORD style = WS_CHILD | WS_VISIBLE | native.Style | (layout.TabOrder >= 0 ? WS_TABSTOP : 0);
    // Unicode controls: the boxes and the memo hold any path's characters.
    HWND control =
        ::CreateWindowExW(native.ExtendedStyle, native.ClassName, windows::ShownWide(layout.Text).c_str(), style,
                          layout.Left, layout.Top, layout.Width, layout.Height, handle_,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(ControlIdOf(layout.Id))), instance, nullptr);
    ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    if (layout.Kind == TControlKind::Label) FitLabelToText(control, font_, layout);
    // No limit on the text of the boxes and the memo beyond the system's.
    if (layout.Kind == TControlKind::Edit || layout.Kind == TControlKind::Memo)
      ::SendMessageW(control, EM_SETLIMITTEXT, 0, 0);
    if (layout.Kind == TControlKind::Memo) LetTabLeave(control);
    controls_[static_cast<std::size_t>(layout.Id)] = control;
  }
  lastFocus_ = Control(TControlId::Edit1);
}

void TWin32MainWindow::Show() {
  ::ShowWindow(handle_, SW_SHOWNORMAL);
  ::UpdateWindow(handle_);
  ::SetFocus(lastFocus_);
}

std::string TWin32MainWindow::ProgramPath() const { return vk0::ProgramPath(); }

std::string TWin32MainWindow::ControlText(TControlId control) const {
  if (control == TControlId::InfoList) return WindowText(Control(control)) + heldLog_;
  return WindowText(Control(control));
}

void TWin32MainWindow::SetControlText(TControlId control, const std::string& text) {
  HWND window = Control(control);
  if (control == TControlId::InfoList) heldLog_.clear();
  ::SetWindowTextW(window, windows::ShownWide(text).c_str());
  if (control == TControlId::InfoList) ShowFirstLine(window);
}

void TWin32MainWindow::AppendControlText(TControlId control, const std::string& text) {
  // Each append moves the caret to the end and back to the first line, and
  // the edit control lays out and scrolls its shown lines both times: under
  // Wine about 20 ms, so a run's fifteen appends froze the window for
  // 0.3 s. Nothing is painted while a click is handled, so one append at
  // its end shows the user the same text.
  if (control == TControlId::InfoList && holdingLog_) {
    heldLog_ += text;
    return;
  }
  AppendNow(control, text);
}

void TWin32MainWindow::AppendNow(TControlId control, const std::string& text) {
  HWND window = Control(control);
  // The caret to the end (positions past it stop there), then the text in
  // place of the empty selection: the control lays out only what is added.
  const std::wstring shown = windows::ShownWide(text);
  ::SendMessageW(window, EM_SETSEL, kTextEnd, kTextEnd);
  ::SendMessageW(window, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(shown.c_str()));
  if (control == TControlId::InfoList) ShowFirstLine(window);
}

void TWin32MainWindow::ShowHeldLog() {
  if (heldLog_.empty()) return;
  AppendNow(TControlId::InfoList, heldLog_);
  heldLog_.clear();
}

std::optional<std::string> TWin32MainWindow::ExecuteOpenDialog(const TOpenDialogSettings& settings) {
  ShowHeldLog();
  return RunOpenDialog(handle_, settings);
}

void TWin32MainWindow::ShowErrorBox(const std::string& text, const std::string& caption) {
  // Owned by the active window (the main window, or whatever of ours is
  // over it), which stays disabled while the box is open and is shown
  // over; closing the box makes that window active again. The memo shows
  // the run's log up to the error under it.
  ShowHeldLog();
  HWND active = ::GetActiveWindow();
  if (active == nullptr || active == application_.Handle()) active = handle_;
  ShowOwnedErrorBox(active, text, caption);
}

LRESULT TWin32MainWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
  case WM_COMMAND:
    if (HIWORD(wParam) == BN_CLICKED) {
      const int id = LOWORD(wParam);
      // Click routes every error to the error box; nothing leaves it.
      if (id == ControlIdOf(TControlId::Button1)) {
        holdingLog_ = true;
        form_.Click(TControlId::Button1);
        holdingLog_ = false;
        ShowHeldLog();
      }
      if (id == ControlIdOf(TControlId::Button2)) form_.Click(TControlId::Button2);
    }
    return 0;
  case WM_DROPFILES: {
    const auto drop = reinterpret_cast<HDROP>(wParam);
    const std::string file = FirstDroppedFile(drop);
    ::DragFinish(drop);
    form_.OpenFile(file);
    return 0;
  }
  case WM_CTLCOLORSTATIC:
    // The read-only memo keeps the white of a text box; labels stay on the
    // window's colour.
    if (reinterpret_cast<HWND>(lParam) == Control(TControlId::InfoList)) {
      const HDC context = reinterpret_cast<HDC>(wParam);
      ::SetTextColor(context, ::GetSysColor(COLOR_WINDOWTEXT));
      ::SetBkColor(context, ::GetSysColor(COLOR_WINDOW));
      return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_WINDOW));
    }
    return ::DefWindowProcA(handle_, message, wParam, lParam);
  case WM_ACTIVATE:
    // Keep the focused control across deactivation, as a dialog does.
    if (LOWORD(wParam) == WA_INACTIVE) {
      if (IsChildControl(handle_, ::GetFocus())) lastFocus_ = ::GetFocus();
    } else if (!::IsIconic(handle_)) {
      ::SetFocus(lastFocus_);
    }
    return 0;
  case WM_SYSCOMMAND:
    if ((wParam & 0xFFF0) == SC_MINIMIZE) {
      application_.Minimize();
      return 0;
    }
    return ::DefWindowProcA(handle_, message, wParam, lParam);
  case WM_DESTROY: ::PostQuitMessage(0); return 0;
  default: return ::DefWindowProcA(handle_, message, wParam, lParam);
  }
}

} // namespace vk0::ui

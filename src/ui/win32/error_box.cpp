#include "ui/win32/error_box.h"

#include "os/windows_text.h"
#include "ui/screen_place.h"
#include "ui/win32/work_area.h"

#include <string_view>

namespace vk0::ui {
namespace {

// Marks a message box once placed, so that activating it again leaves it
// where the user may have moved it.
constexpr char kPlacedProperty[] = "Vk0Placed";

// Places a message box over its owner as it is first activated, as Windows
// does with an owned box; Wine centres it on the screen.
LRESULT CALLBACK PlaceMessageBox(int code, WPARAM wParam, LPARAM lParam) {
  const auto box = reinterpret_cast<HWND>(wParam);
  const HWND owner = code == HCBT_ACTIVATE ? ::GetWindow(box, GW_OWNER) : nullptr;
  char className[16] = {};
  if (owner != nullptr && ::GetClassNameA(box, className, sizeof className) &&
      std::string_view(className) == "#32770" && ::GetPropA(box, kPlacedProperty) == nullptr) {
    ::SetPropA(box, kPlacedProperty, box);
    RECT boxRect{}, ownerRect{};
    ::GetWindowRect(box, &boxRect);
    ::GetWindowRect(owner, &ownerRect);
    const TScreenRect place =
        CenterOver(ScreenRectOf(boxRect), ScreenRectOf(ownerRect), WorkAreaAround(ScreenRectOf(ownerRect)));
    ::SetWindowPos(box, nullptr, place.Left, place.Top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace

void ShowOwnedErrorBox(HWND owner, const std::string& text, const std::string& caption) {
  const HHOOK placing = ::SetWindowsHookExA(WH_CBT, &PlaceMessageBox, nullptr, ::GetCurrentThreadId());
  ::MessageBoxW(owner, windows::ShownWide(text).c_str(), windows::ShownWide(caption).c_str(),
                MB_OK | MB_ICONERROR | MB_APPLMODAL);
  if (placing != nullptr) ::UnhookWindowsHookEx(placing);
}

} // namespace vk0::ui

/*
 * Works in RECT's edges for the system and in position and size for the program: edges 100 and 900
 * become left 100 and width 800.
 */
#include "ui/win32/work_area.h"

namespace vk0::ui {

TScreenRect ScreenRectOf(const RECT& rect) {
  return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

TScreenRect WorkAreaAround(const TScreenRect& rect) {
  const RECT area{rect.Left, rect.Top, rect.Left + rect.Width, rect.Top + rect.Height};
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (!::GetMonitorInfoA(::MonitorFromRect(&area, MONITOR_DEFAULTTONEAREST), &monitor)) return rect;
  return ScreenRectOf(monitor.rcWork);
}

} // namespace vk0::ui

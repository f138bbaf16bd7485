// Where on the screens a window may go: the work area (the screen without
// its taskbar) of the screen that holds most of a rectangle, for placing the
// window and the boxes shown over it.
#pragma once

#include "ui/screen_place.h"

#include <windows.h>

namespace vk0::ui {

TScreenRect ScreenRectOf(const RECT& rect);

// The work area of the screen that holds most of the rectangle, or the
// nearest one; the rectangle itself when the system cannot say.
TScreenRect WorkAreaAround(const TScreenRect& rect);

} // namespace vk0::ui

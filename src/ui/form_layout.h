// The main window's fixed layout: where it opens, its size and font, and
// each control's place, size, text and tab stop, in pixels at 96 dots per
// inch. Every toolkit layer builds the same window from these tables.
#pragma once

#include "ui/form_operations.h"
#include "ui/screen_place.h"

#include <array>
#include <string_view>

namespace vk0::ui {

struct TFormLayout {
  int Left, Top;                 // outer top-left corner on the screen
  int Width, Height;             // outer size, frame and title bar included
  int ClientWidth, ClientHeight; // the same less a usual sizeable frame
  std::string_view Caption;
  std::string_view FontName; // the closest sans-serif stands in where it is missing
  int FontPixelHeight;
};

enum class TControlKind { Label, Edit, Button, Memo };

struct TControlLayout {
  TControlId Id;
  TControlKind Kind;
  int Left, Top, Width, Height; // in the window's client area
  std::string_view Text;
  int TabOrder; // -1: the control takes no focus
};

inline constexpr TFormLayout kForm1Layout{782, 56, 344, 415, 328, 376, "Vk0 to obj converter", "Tahoma", 11};

// In the order the window declares its components.
inline constexpr std::array<TControlLayout, 7> kForm1Controls{{
    {TControlId::Edit1, TControlKind::Edit, 64, 8, 249, 21, "", 0},
    {TControlId::Button1, TControlKind::Button, 8, 104, 313, 49, "Convert to .obj", 1},
    {TControlId::Button2, TControlKind::Button, 232, 72, 89, 25, "Browse vk0...", 2},
    {TControlId::Label1, TControlKind::Label, 8, 8, 48, 13, "vk0 path:", -1},
    {TControlId::Label2, TControlKind::Label, 8, 40, 44, 13, "obj path:", -1},
    {TControlId::Edit2, TControlKind::Edit, 64, 40, 249, 21, "", 3},
    {TControlId::InfoList, TControlKind::Memo, 8, 160, 313, 209, "InfoList", 4},
}};

// The window's designed outer rectangle on the screen.
inline constexpr TScreenRect kForm1Rect{kForm1Layout.Left, kForm1Layout.Top, kForm1Layout.Width, kForm1Layout.Height};

// The layout row of a control.
constexpr const TControlLayout& LayoutOf(TControlId id) {
  for (const auto& control : kForm1Controls)
    if (control.Id == id) return control;
  return kForm1Controls[0]; // unreachable: every id has a row
}

} // namespace vk0::ui

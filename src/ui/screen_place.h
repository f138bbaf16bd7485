// Where a window goes on the screen: moved just enough to lie wholly in the
// work area of the screen it opens on, and an owned box centred over its
// owner. Pure rectangle arithmetic, shared by every toolkit layer.
#pragma once

namespace vk0::ui {

// A rectangle in screen pixels: top-left corner and size.
struct TScreenRect {
  int Left, Top, Width, Height;
  bool operator==(const TScreenRect&) const = default;
};

// The rectangle, same size, moved the least distance that puts it inside the
// work area. One that fits stays where it is; one larger than the work area
// starts at its left or top edge, so that the title bar stays on screen.
TScreenRect FitToWorkArea(const TScreenRect& rect, const TScreenRect& workArea);

// A box of the given size centred over its owner's rectangle, then fitted
// to the work area.
TScreenRect CenterOver(const TScreenRect& box, const TScreenRect& owner, const TScreenRect& workArea);

} // namespace vk0::ui

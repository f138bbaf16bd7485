#include "ui/screen_place.h"

#include <algorithm>

namespace vk0::ui {
namespace {

// The start of a span of the given length moved into [areaStart, areaStart + areaLength).
int FitSpan(int start, int length, int areaStart, int areaLength) {
  return std::max(std::min(start, areaStart + areaLength - length), areaStart);
}

} // namespace

TScreenRect FitToWorkArea(const TScreenRect& rect, const TScreenRect& workArea) {
  return {FitSpan(rect.Left, rect.Width, workArea.Left, workArea.Width),
          FitSpan(rect.Top, rect.Height, workArea.Top, workArea.Height), rect.Width, rect.Height};
}

TScreenRect CenterOver(const TScreenRect& box, const TScreenRect& owner, const TScreenRect& workArea) {
  const TScreenRect centred{owner.Left + (owner.Width - box.Width) / 2, owner.Top + (owner.Height - box.Height) / 2,
                            box.Width, box.Height};
  return FitToWorkArea(centred, workArea);
}

} // namespace vk0::ui

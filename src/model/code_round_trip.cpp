#include "model/code_round_trip.h"

#include "model/quantize.h"
#include "model/unpack.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace vk0 {
namespace {

// Whether every code gives a float of its own under the range, so that the
// nearest code to each float, which packing takes, is the code again.
bool EveryCodeDistinct(float range) {
  if (!FollowsCodeOrder(range)) return false;
  float previous = Dequantize(0, range);
  for (std::uint32_t code = 1; code <= std::numeric_limits<std::uint16_t>::max(); ++code) {
    const float value = Dequantize(static_cast<std::uint16_t>(code), range);
    if (value == previous) return false;
    previous = value;
  }
  return true;
}

} // namespace

bool SomePositionCodeLost(const TMeshVertices& vertices, const TScale& scale) {
  const auto codes = vertices.FilledCodes();
  if (!codes) return false;
  const float ranges[3] = {scale.X, scale.Y, scale.Z};
  constexpr std::uint16_t TPackedVertex::*kAxes[3] = {&TPackedVertex::PX, &TPackedVertex::PY, &TPackedVertex::PZ};
  for (std::size_t axis = 0; axis < 3; ++axis) {
    const float range = ranges[axis];
    if (!std::isfinite(range)) { // the positions show other values
      if (vertices.size() > 0) return true;
      continue;
    }
    if (EveryCodeDistinct(range)) continue;
    const auto comesBack = [range](std::uint16_t code) { return Quantize(Dequantize(code, range), range) == code; };
    if (codes->size() < vertices.size() && !comesBack(0)) return true; // the zero codes after the filled ones
    for (const TPackedVertex& vertex : *codes)
      if (!comesBack(vertex.*kAxes[axis])) return true;
  }
  return false;
}

} // namespace vk0

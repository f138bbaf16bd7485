#include "model/quantize.h"

#include "model/unpack.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace vk0 {
namespace {

constexpr std::uint32_t kCodeCount = 65536;

// The order of finite floats with -0 before +0.
bool Before(float a, float b) { return a < b || (a == b && std::signbit(a) && !std::signbit(b)); }

bool SameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

// The values of the codes of one range, in the order of the codes: rising
// for a range with a clear sign bit, falling for the others. Dequantize
// keeps that order for every finite range (each of its steps is a rounding,
// which keeps order), though several codes may give one float.
class TCodeLine {
public:
  explicit TCodeLine(float range)
      : range_(range), rising_(!std::signbit(range)), followsOrder_(FollowsCodeOrder(range)) {}

  float At(std::uint32_t code) const { return Dequantize(static_cast<std::uint16_t>(code), range_); }

  // The lowest code whose value does not come before target in the codes'
  // order; kCodeCount when every value does. Where the values are spread
  // evenly, the arithmetic puts target within a code of its place, and the
  // values of the codes there confirm it; otherwise, and whenever they do
  // not, all codes are searched.
  std::uint32_t FirstNotBefore(float target) const {
    if (followsOrder_) {
      const double estimate = std::ceil((static_cast<double>(target) / range_ + 1) * ((kCodeCount - 1) / 2.0));
      const auto guess = static_cast<std::uint32_t>(std::clamp(estimate, 0.0, double{kCodeCount}));
      if (IsFirstNotBefore(guess, target)) return guess;
      if (guess > 0 && IsFirstNotBefore(guess - 1, target)) return guess - 1;
      if (guess < kCodeCount && IsFirstNotBefore(guess + 1, target)) return guess + 1;
    }
    return FirstNotBefore(target, 0, kCodeCount);
  }

  // The lowest code that gives the same float as code, which comes before
  // the codes after it in its run of equal values: code itself where the
  // previous code's value differs.
  std::uint32_t LowestOfItsValue(std::uint32_t code, float value) const {
    if (code == 0 || !SameBits(At(code - 1), value)) return code;
    return FirstNotBefore(value, 0, code);
  }

  // Whether value lies strictly nearer later than earlier, the values of two
  // neighbouring codes on either side of it. later - value < value - earlier
  // (rising) is earlier + later < 2 x value, compared in doubles where both
  // are exact. The values of a range are normal floats within a factor of
  // 65536 of each other, or, where one is subnormal, the range lies below
  // 2^-109 and they are all multiples of the smallest subnormal: either way
  // the sum of two needs fewer than 53 bits.
  bool NearerLater(float earlier, float value, float later) const {
    const double sum = static_cast<double>(earlier) + static_cast<double>(later);
    const double twice = 2.0 * static_cast<double>(value);
    return rising_ ? sum < twice : sum > twice;
  }

private:
  bool Precedes(float a, float b) const { return rising_ ? Before(a, b) : Before(b, a); }

  // Whether code is the lowest whose value does not come before target.
  bool IsFirstNotBefore(std::uint32_t code, float target) const {
    return (code == 0 || Precedes(At(code - 1), target)) && (code == kCodeCount || !Precedes(At(code), target));
  }

  // The same, for an answer known to lie in low..high.
  std::uint32_t FirstNotBefore(float target, std::uint32_t low, std::uint32_t high) const {
    while (low < high) {
      const std::uint32_t middle = (low + high) / 2;
      if (Precedes(At(middle), target))
        low = middle + 1;
      else
        high = middle;
    }
    return low;
  }

  float range_;
  bool rising_;
  bool followsOrder_;
};

} // namespace

std::uint16_t Quantize(float value, float range) {
  const TCodeLine line(range);
  const std::uint32_t later = line.FirstNotBefore(value);
  if (later == 0) return 0;
  const float earlierValue = line.At(later - 1);
  if (later < kCodeCount) {
    const float laterValue = line.At(later);
    if (SameBits(laterValue, value) || line.NearerLater(earlierValue, value, laterValue))
      return static_cast<std::uint16_t>(later);
  }
  // The earlier value wins: the lowest of the codes that give it.
  return static_cast<std::uint16_t>(line.LowestOfItsValue(later - 1, earlierValue));
}

} // namespace vk0

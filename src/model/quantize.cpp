#include "model/quantize.h"

#include "model/unpack.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>

namespace vk0 {
namespace {

constexpr std::uint32_t kCodeCount = 65536;

// The first code whose value does not come before a number (kCodeCount
// when there is none), and the values of it and of the code before it.
struct TPlace {
  std::uint32_t Later = 0;
  float EarlierValue = 0, LaterValue = 0;
};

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
  // order; kCodeCount when every value does.
  std::uint32_t FirstNotBefore(float target) const { return FirstNotBefore(target, 0, kCodeCount); }

  // Where the values are spread evenly, the first code whose value does not
  // come before target, with the values of it and the code before it (each
  // only where that code exists): the code the arithmetic gives, or one of
  // its neighbours, as their values show. None where they show that the
  // arithmetic missed by more.
  std::optional<TPlace> PlaceByArithmetic(float target) const {
    if (!followsOrder_) return std::nullopt;
    const double estimate = std::ceil((static_cast<double>(target) / range_ + 1) * ((kCodeCount - 1) / 2.0));
    TPlace place = PlaceAt(static_cast<std::uint32_t>(std::clamp(estimate, 0.0, double{kCodeCount})));
    if (place.Later > 0 && !Precedes(place.EarlierValue, target)) {
      place = {place.Later - 1, place.Later > 1 ? At(place.Later - 2) : 0.0f, place.EarlierValue};
      if (place.Later > 0 && !Precedes(place.EarlierValue, target)) return std::nullopt;
    } else if (place.Later < kCodeCount && Precedes(place.LaterValue, target)) {
      place = {place.Later + 1, place.LaterValue, place.Later + 1 < kCodeCount ? At(place.Later + 1) : 0.0f};
      if (place.Later < kCodeCount && Precedes(place.LaterValue, target)) return std::nullopt;
    }
    return place;
  }

  // later with the values of it and the code before it, where they exist.
  TPlace PlaceAt(std::uint32_t later) const {
    return {later, later > 0 ? At(later - 1) : 0.0f, later < kCodeCount ? At(later) : 0.0f};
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

// The place of value among the codes: from the arithmetic where it holds
// (two values computed), otherwise from a search of every code.
TPlace PlaceOf(const TCodeLine& line, float value) {
  if (const auto place = line.PlaceByArithmetic(value)) return *place;
  return line.PlaceAt(line.FirstNotBefore(value));
}

} // namespace

std::uint16_t Quantize(float value, float range) {
  const TCodeLine line(range);
  const TPlace place = PlaceOf(line, value);
  if (place.Later == 0) return 0;
  if (place.Later < kCodeCount &&
      (SameBits(place.LaterValue, value) || line.NearerLater(place.EarlierValue, value, place.LaterValue)))
    return static_cast<std::uint16_t>(place.Later);
  // The earlier value wins: the lowest of the codes that give it.
  return static_cast<std::uint16_t>(line.LowestOfItsValue(place.Later - 1, place.EarlierValue));
}

} // namespace vk0

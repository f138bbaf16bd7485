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

// A code and its value.
struct TCodeValue {
  std::uint32_t Code;
  float Value;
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
      : range_(range), rising_(!std::signbit(range)), followsOrder_(FollowsCodeOrder(range)),
        distinct_(followsOrder_ && std::abs(range) >= kSmallestDistinctRange) {}

  float At(std::uint32_t code) const { return Dequantize(static_cast<std::uint16_t>(code), range_); }

  // Whether the values are spread evenly, so that the arithmetic finds a
  // number's place among them.
  bool FollowsOrder() const { return followsOrder_; }

  // Whether every code gives a float of its own.
  bool Distinct() const { return distinct_; }

  // The code whose value the arithmetic puts nearest target, and that
  // value (for a range that follows the codes' order).
  TCodeValue Nearest(float target) const {
    const double position = (static_cast<double>(target) / range_ + 1) * ((kCodeCount - 1) / 2.0);
    const auto code = static_cast<std::uint32_t>(std::clamp(std::round(position), 0.0, double{kCodeCount - 1}));
    return {code, At(code)};
  }

  // The place of target next to nearest, the code the arithmetic gave,
  // found from its value and the value of one neighbour, or one step further
  // where those show it; none where the arithmetic missed by more.
  std::optional<TPlace> PlaceNear(const TCodeValue& nearest, float target) const {
    TPlace place = Precedes(nearest.Value, target) ? TPlace{nearest.Code + 1, nearest.Value, AtOrZero(nearest.Code + 1)}
                                                   : TPlace{nearest.Code, AtOrZero(nearest.Code - 1), nearest.Value};
    if (place.Later > 0 && !Precedes(place.EarlierValue, target)) {
      place = {place.Later - 1, AtOrZero(place.Later - 2), place.EarlierValue};
      if (place.Later > 0 && !Precedes(place.EarlierValue, target)) return std::nullopt;
    } else if (place.Later < kCodeCount && Precedes(place.LaterValue, target)) {
      place = {place.Later + 1, place.LaterValue, AtOrZero(place.Later + 1)};
      if (place.Later < kCodeCount && Precedes(place.LaterValue, target)) return std::nullopt;
    }
    return place;
  }

  // The place of target found by searching every code.
  TPlace PlaceBySearch(float target) const {
    const std::uint32_t later = FirstNotBefore(target, 0, kCodeCount);
    return {later, later > 0 ? At(later - 1) : 0.0f, AtOrZero(later)};
  }

  // The lowest code that gives the same float as code, which comes before
  // the codes after it in its run of equal values: code itself where every
  // code gives a float of its own or the previous code's value differs.
  std::uint32_t LowestOfItsValue(std::uint32_t code, float value) const {
    if (distinct_ || code == 0 || !SameBits(At(code - 1), value)) return code;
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
  // Neighbouring codes' values lie 2/65535 of the range apart: far more
  // than a float's step at any value of a normal range this large, so no
  // two codes give one float.
  static constexpr float kSmallestDistinctRange = 0x1p-100f;

  bool Precedes(float a, float b) const { return rising_ ? Before(a, b) : Before(b, a); }

  // The value of a code, or 0 for one beyond the codes at either end (the
  // unsigned wrap of -1 included), where a place has no value.
  float AtOrZero(std::uint32_t code) const { return code < kCodeCount ? At(code) : 0.0f; }

  // The lowest code in low..high whose value does not come before target;
  // high when every value does.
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
  bool distinct_;
};

// The code of value at its place: the later code where its value is value
// itself or lies strictly nearer, otherwise the lowest code of the earlier
// value.
std::uint16_t CodeAt(const TCodeLine& line, const TPlace& place, float value) {
  if (place.Later == 0) return 0;
  if (place.Later < kCodeCount &&
      (SameBits(place.LaterValue, value) || line.NearerLater(place.EarlierValue, value, place.LaterValue)))
    return static_cast<std::uint16_t>(place.Later);
  return static_cast<std::uint16_t>(line.LowestOfItsValue(place.Later - 1, place.EarlierValue));
}

} // namespace

// The arithmetic's nearest code first: its value alone settles a number
// that is a code's value (as every number read back from an output is),
// its value and a neighbour's any other; a search only where they show the
// arithmetic missed.
std::uint16_t Quantize(float value, float range) {
  const TCodeLine line(range);
  if (line.FollowsOrder()) {
    const TCodeValue nearest = line.Nearest(value);
    if (line.Distinct() && SameBits(nearest.Value, value)) return static_cast<std::uint16_t>(nearest.Code);
    if (const auto place = line.PlaceNear(nearest, value)) return CodeAt(line, *place, value);
  }
  return CodeAt(line, line.PlaceBySearch(value), value);
}

} // namespace vk0

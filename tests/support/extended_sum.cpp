/*
 * Adds and subtracts extended values in 128-bit integers and leaves the rounding to RoundAndPack.
 * The operators settle NaN, infinity and zero first, then pass normalized operands to
 * AddMagnitudes for equal signs or SubtractMagnitudes for different ones. Both align the smaller
 * operand to the larger one's exponent.
 */
#include "support/extended_sum.h"

#include "numeric/extended_parts.h"

#include "errors/errors.h"

#include <bit>
#include <utility>

namespace vk0 {

namespace {

using namespace extended_detail;

TExtended AddMagnitudes(bool negative, TUnpacked a, TUnpacked b) {
  if (a.Exponent < b.Exponent) std::swap(a, b);
  // Bit 126 holds the integer bit, leaving room for the carry.
  const TUInt128 big = static_cast<TUInt128>(a.Significand) << 63;
  const TUInt128 small = ShiftRightJamming(static_cast<TUInt128>(b.Significand) << 63, a.Exponent - b.Exponent);
  TUInt128 sum = big + small;
  int exponent = a.Exponent + 1;
  // 1 + 1 carries into bit 127 and keeps the raised exponent; 1 + 0.5 does not, so the sum moves
  // up and the exponent goes back.
  if ((sum >> 127) == 0) {
    sum <<= 1;
    --exponent;
  }
  return RoundAndPack(negative, exponent, sum);
}

TExtended SubtractMagnitudes(bool negative, TUnpacked a, TUnpacked b) {
  if (a.Exponent < b.Exponent || (a.Exponent == b.Exponent && a.Significand < b.Significand)) {
    std::swap(a, b);
    negative = !negative;
  }
  // Equal magnitudes give +0 here; below, no set bit would be left to find.
  if (a.Exponent == b.Exponent && a.Significand == b.Significand) return Zero(false);
  const TUInt128 big = static_cast<TUInt128>(a.Significand) << 63;
  const TUInt128 small = ShiftRightJamming(static_cast<TUInt128>(b.Significand) << 63, a.Exponent - b.Exponent);
  const TUInt128 difference = big - small;
  const auto high = static_cast<std::uint64_t>(difference >> 64);
  // For 1.5 - 1 the top bit is 125, so the shift is 2 and the exponent drops by one.
  const int shift = high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(static_cast<std::uint64_t>(difference));
  return RoundAndPack(negative, a.Exponent + 1 - shift, difference << shift);
}

} // namespace

TExtended operator+(const TExtended& a, const TExtended& b) {
  if (a.IsNaN() || b.IsNaN()) return PropagateNaN(a, b);
  if (a.IsInfinity() || b.IsInfinity()) {
    if (a.IsInfinity() && b.IsInfinity() && a.IsNegative() != b.IsNegative()) throw EInvalidOp();
    return a.IsInfinity() ? a : b;
  }
  // Of two zeros, only -0 + -0 stays negative.
  if (a.IsZero() && b.IsZero()) return Zero(a.IsNegative() && b.IsNegative());
  if (a.IsZero()) return b;
  if (b.IsZero()) return a;
  if (a.IsNegative() == b.IsNegative()) return AddMagnitudes(a.IsNegative(), Normalize(a), Normalize(b));
  return SubtractMagnitudes(a.IsNegative(), Normalize(a), Normalize(b));
}

TExtended operator-(const TExtended& a, const TExtended& b) {
  if (a.IsNaN() || b.IsNaN()) return PropagateNaN(a, b); // a NaN keeps its sign
  return a + -b;
}

} // namespace vk0

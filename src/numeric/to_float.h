// The last step of every computation that ends in a 32-bit float: one
// rounding of a wide significand, subnormal results included.
#pragma once

#include "numeric/round_to_even.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace vk0 {

// sign x significand x 2^(exponent - 63), with bit 63 of significand set,
// rounded once to a float, nearest even. A value too large for a float
// gives an infinity of its sign.
inline float ToFloat(bool negative, std::uint64_t significand, int exponent) {
  const int floatExponent = exponent + 127; // biased, of the leading bit
  // Keep 24 bits for a normal result, fewer for a subnormal one.
  const int shift = 40 + (floatExponent < 1 ? 1 - floatExponent : 0);
  // Past 64 the value is below half the smallest subnormal.
  const std::uint64_t mantissa = shift <= 64 ? RoundShiftRight(significand, shift) : 0;
  // A normal mantissa carries its leading 1 into the exponent field, so a
  // carry out of the mantissa moves the exponent up on its own.
  const std::uint64_t exponentField = floatExponent < 1 ? 0 : static_cast<std::uint64_t>(floatExponent - 1);
  const std::uint64_t magnitude = std::min<std::uint64_t>((exponentField << 23) + mantissa, 0x7F800000u);
  const std::uint32_t sign = negative ? 0x80000000u : 0;
  return std::bit_cast<float>(sign | static_cast<std::uint32_t>(magnitude));
}

} // namespace vk0

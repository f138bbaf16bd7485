// Rounding to nearest with ties to even, the one rounding rule of every
// step of the numeric core: widening, arithmetic, integers and floats.
#pragma once

#include <cstdint>

namespace vk0 {

// What to add to kept, 0 or 1, when the part dropped from it is rest, in
// units where exactly one half is half. Bitwise rather than short-circuit
// operators and no jump on the outcome: it is data, not something a branch
// predictor can learn.
template <class Kept, class Rest> constexpr Kept RoundingIncrement(Kept kept, Rest rest, Rest half) {
  return static_cast<Kept>((rest > half) | ((rest == half) & ((kept & 1) != 0)));
}

// A significand cut to 64 bits, kept, rounded by the part dropped from it,
// rest. All ones rounded up carries out of the top: the result is then the
// next power of two, 2^63 with exponent one higher.
template <class Rest> constexpr std::uint64_t RoundTo64Bits(std::uint64_t kept, Rest rest, Rest half, int& exponent) {
  const std::uint64_t rounded = kept + RoundingIncrement(kept, rest, half);
  if (rounded >= kept) return rounded;
  ++exponent;
  return std::uint64_t{1} << 63;
}

// value / 2^shift rounded to an integer, for 1 <= shift <= 64.
constexpr std::uint64_t RoundShiftRight(std::uint64_t value, int shift) {
  const std::uint64_t integer = (value >> 1) >> (shift - 1);
  return integer + RoundingIncrement(integer, value << (64 - shift), std::uint64_t{1} << 63);
}

} // namespace vk0

// The building blocks of the extended format's complete operations: a
// value taken apart, NaN operands, and a wide significand rounded back into
// the format with denormal results and overflow.
#pragma once

#include "numeric/extended.h"
#include "numeric/uint128.h"

#include <cstdint>

namespace vk0::extended_detail {

inline constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;

TExtended Zero(bool negative);
TExtended Infinity(bool negative);

// What an x87 unit returns when an operand is a NaN: the NaN itself, made
// quiet; of two NaNs the one with the larger significand. A signalling NaN
// operand raises EInvalidOp.
TExtended PropagateNaN(const TExtended& a, const TExtended& b);

// A finite non-zero value as a significand with bit 63 set and a biased
// exponent that may lie below 1 for denormals.
struct TUnpacked {
  std::uint64_t Significand;
  int Exponent;
};

TUnpacked Normalize(const TExtended& x);

// Shifts right, folding every bit shifted out into the lowest bit so that
// rounding still sees them.
TUInt128 ShiftRightJamming(TUInt128 value, int shift);

// Rounds a 128-bit significand whose highest set bit is bit 127 to 64 bits,
// nearest even; exponent is the biased exponent of bit 127. Results below
// the normal range become denormals; above it, EOverflow.
TExtended RoundAndPack(bool negative, int exponent, TUInt128 significand);

} // namespace vk0::extended_detail

/*
 * Carries out the extended-format operations for operands and results that the inline versions in
 * the header pass on. Multiplication and division settle NaNs first, then infinities and zeros, so
 * that only finite non-zero values reach Normalize. Their integer result then goes to RoundAndPack
 * as a 128-bit significand with bit 127 set, which is rounded only there. No state is kept between
 * calls, and invalid operands or overflow leave by exception.
 */
#include "numeric/extended.h"
#include "numeric/extended_parts.h"

#include "errors/errors.h"
#include "numeric/round_to_even.h"
#include "numeric/to_float.h"

#include <cstring>

namespace vk0 {

namespace extended_detail {

TExtended Zero(bool negative) { return TExtended::FromBits(negative ? 0x8000 : 0, 0); }
TExtended Infinity(bool negative) {
  return TExtended::FromBits(static_cast<std::uint16_t>((negative ? 0x8000 : 0) | TExtended::kMaxExponent),
                             kIntegerBit);
}

TExtended PropagateNaN(const TExtended& a, const TExtended& b) {
  constexpr std::uint64_t quietBit = std::uint64_t{1} << 62;
  const bool aNaN = a.IsNaN(), bNaN = b.IsNaN();
  // Both operands are checked before either is chosen, so a signalling NaN raises even beside a
  // quiet one with a larger significand.
  if ((aNaN && (a.Significand() & quietBit) == 0) || (bNaN && (b.Significand() & quietBit) == 0)) throw EInvalidOp();
  if (aNaN && bNaN) return a.Significand() >= b.Significand() ? a : b;
  return aNaN ? a : b;
}

TUInt128 ShiftRightJamming(TUInt128 value, int shift) {
  if (shift <= 0) return value;
  // Shifting a 128-bit value by 128 or more is undefined in C++, so only the sticky bit is
  // produced here.
  if (shift >= 128) return value != 0 ? 1 : 0;
  const bool lost = (value & ((static_cast<TUInt128>(1) << shift) - 1)) != 0;
  return (value >> shift) | (lost ? 1 : 0);
}

TExtended RoundAndPack(bool negative, int exponent, TUInt128 significand) {
  if (exponent < 1) {
    // Exponent fields 0 and 1 have the same scale, hence the 1: an exponent of -2 shifts by 3 and
    // is stored as 0.
    significand = ShiftRightJamming(significand, 1 - exponent);
    exponent = 0;
  }
  const std::uint64_t high = RoundTo64Bits(static_cast<std::uint64_t>(significand >> 64),
                                           static_cast<std::uint64_t>(significand), kIntegerBit, exponent);
  if (exponent == 0 && (high & kIntegerBit) != 0) exponent = 1; // rounded up into the normal range
  // Tested after rounding, since a carry out of the significand can raise the exponent to the
  // limit.
  if (exponent >= TExtended::kMaxExponent) throw EOverflow();
  const std::uint16_t sign = negative ? 0x8000 : 0;
  return TExtended::FromBits(static_cast<std::uint16_t>(sign | exponent), high);
}

TUnpacked Normalize(const TExtended& x) {
  const std::uint64_t significand = x.Significand();
  const int shift = std::countl_zero(significand);
  // The value must not be zero, whose shift would be 64. A denormal counts as exponent 1:
  // significand 1 shifts by 63 and gets exponent -62.
  const int exponent = x.BiasedExponent() == 0 ? 1 : x.BiasedExponent();
  return {significand << shift, exponent - shift};
}

} // namespace extended_detail

using namespace extended_detail;

TExtended TExtended::FromFloatGeneral(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const bool negative = (bits >> 31) != 0;
  const std::uint16_t sign = negative ? 0x8000 : 0;
  const std::uint32_t biased = (bits >> 23) & 0xFF;
  const std::uint32_t fraction = bits & 0x7FFFFF;
  if (biased == 0xFF) {
    if (fraction == 0) return Infinity(negative);
    if ((fraction & 0x400000) == 0) throw EInvalidOp();
    // The shift by 40 takes the float's quiet bit 22 to bit 62, where PropagateNaN looks for it.
    return FromBits(static_cast<std::uint16_t>(sign | kMaxExponent), kIntegerBit | (std::uint64_t{fraction} << 40));
  }
  if (biased == 0) {
    if (fraction == 0) return Zero(negative);
    const int shift = std::countl_zero(fraction) - 8; // moves the leading 1 to bit 23
    // For the smallest denormal, fraction 1, shift is 23: the exponent becomes -149 and the
    // significand 2^63.
    return FromBits(static_cast<std::uint16_t>(sign | (kBias - 126 - shift)), std::uint64_t{fraction} << (40 + shift));
  }
  return FromBits(static_cast<std::uint16_t>(sign | (biased - 127 + kBias)), (std::uint64_t{fraction | 0x800000})
                                                                                 << 40);
}

float TExtended::ToFloat() const {
  if (BiasedExponent() == kMaxExponent) {
    // Infinity, or a NaN keeping the top of its payload.
    const std::uint32_t sign = IsNegative() ? 0x80000000u : 0;
    // Shifting left drops the explicit integer bit, which a float does not store; the next 23 bits
    // become its fraction, zero for an infinity.
    return std::bit_cast<float>(sign | 0x7F800000u | static_cast<std::uint32_t>((significand_ << 1) >> 41));
  }
  if (significand_ == 0) return IsNegative() ? -0.0f : 0.0f;
  const TUnpacked x = Normalize(*this);
  return vk0::ToFloat(IsNegative(), x.Significand, x.Exponent - kBias);
}

std::uint64_t TExtended::RoundToIntegerGeneral() const {
  if (IsNaN() || IsInfinity()) throw EInvalidOp();
  if (IsZero()) return 0;
  const TUnpacked x = Normalize(*this);
  const int exponent = x.Exponent - kBias;
  if (exponent >= 64) throw EInvalidOp();
  if (exponent == 63) {
    if (IsNegative()) throw EInvalidOp();
    return x.Significand;
  }
  // Below 1/2 (a shift past 64) the value rounds to zero.
  const std::uint64_t integer = exponent >= -1 ? RoundShiftRight(x.Significand, 63 - exponent) : 0;
  // The sign is tested after rounding: -0.5 is a tie that goes to 0 and is accepted, while -0.75
  // rounds to 1 and raises.
  if (integer != 0 && IsNegative()) throw EInvalidOp();
  return integer;
}

TExtended TExtended::MultiplyGeneral(const TExtended& a, const TExtended& b) {
  const bool negative = a.IsNegative() != b.IsNegative();
  if (a.IsNaN() || b.IsNaN()) return PropagateNaN(a, b);
  if (a.IsInfinity() || b.IsInfinity()) {
    if (a.IsZero() || b.IsZero()) throw EInvalidOp();
    return Infinity(negative);
  }
  if (a.IsZero() || b.IsZero()) return Zero(negative);
  const TUnpacked x = Normalize(a), y = Normalize(b);
  TUInt128 product = static_cast<TUInt128>(x.Significand) * y.Significand;
  // The 1 is added because the exponent is that of bit 127. For 1 x 1 the product is 2^126, so
  // 16384 drops back to 16383 after the shift below.
  int exponent = x.Exponent + y.Exponent - TExtended::kBias + 1;
  if ((product >> 127) == 0) {
    product <<= 1;
    --exponent;
  }
  return RoundAndPack(negative, exponent, product);
}

TExtended TExtended::DivideGeneral(const TExtended& a, const TExtended& b) {
  const bool negative = a.IsNegative() != b.IsNegative();
  if (a.IsNaN() || b.IsNaN()) return PropagateNaN(a, b);
  if (a.IsInfinity()) {
    if (b.IsInfinity()) throw EInvalidOp();
    return Infinity(negative);
  }
  if (b.IsInfinity()) return Zero(negative);
  if (b.IsZero()) {
    // Zero over zero has to be caught before the general division by zero, as it raises a
    // different error.
    if (a.IsZero()) throw EInvalidOp();
    throw EZeroDivide();
  }
  if (a.IsZero()) return Zero(negative);
  const TUnpacked x = Normalize(a), y = Normalize(b);
  // As the inline division, with room for denormal and overflowing results.
  const bool smaller = x.Significand < y.Significand;
  std::uint64_t remainder;
  // Halving the dividend when it is not smaller keeps its high word below the divisor, so the
  // quotient fits in 64 bits, and bit 63 is set either way.
  const std::uint64_t quotient = DivideWide(smaller ? x.Significand : x.Significand >> 1,
                                            smaller ? 0 : x.Significand << 63, y.Significand, remainder);
  const std::uint64_t beyondHalf = y.Significand - remainder;
  TUInt128 significand = static_cast<TUInt128>(quotient) << 64;
  // Comparing with the divisor less the remainder avoids doubling the remainder, which could
  // overflow. Bit 63 marks at least half, and bit 0 tells an inexact rest from an exact tie.
  if (remainder >= beyondHalf) significand |= static_cast<TUInt128>(1) << 63;
  if (remainder != 0 && remainder != beyondHalf) significand |= 1;
  const int exponent = x.Exponent - y.Exponent + TExtended::kBias - (smaller ? 1 : 0);
  return RoundAndPack(negative, exponent, significand);
}

} // namespace vk0

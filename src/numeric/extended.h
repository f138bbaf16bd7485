// The 80-bit extended floating-point format of x86 processors (sign, 15-bit
// exponent, explicit 64-bit significand), computed in integers so that every
// platform gets the same bits. Rounding is to nearest, ties to even.
#pragma once

#include "numeric/round_to_even.h"
#include "numeric/uint128.h"

#include <array>
#include <bit>
#include <cstdint>

namespace vk0 {

class TExtended {
public:
  static constexpr int kBias = 16383;
  static constexpr std::uint16_t kMaxExponent = 0x7FFF; // infinities and NaNs

  constexpr TExtended() = default;
  // The raw fields as the processor stores them: bit 15 of signExponent is
  // the sign, bits 0-14 the biased exponent.
  static constexpr TExtended FromBits(std::uint16_t signExponent, std::uint64_t significand) {
    TExtended x;
    x.signExponent_ = signExponent;
    x.significand_ = significand;
    return x;
  }

  // Exact. A signalling NaN raises EInvalidOp, as loading one does on an
  // x87 unit whose invalid-operation error is enabled.
  static TExtended FromFloat(float value);
  static constexpr TExtended FromUInt64(std::uint64_t value) {
    if (value == 0) return {};
    const int shift = std::countl_zero(value);
    return FromBits(static_cast<std::uint16_t>(kBias + 63 - shift), value << shift);
  }

  // Rounded once to a 32-bit float, subnormal results included. A value too
  // large for a float gives an infinity of its sign.
  float ToFloat() const;

  // The value rounded to an integer, ties to even. Raises EInvalidOp for a
  // NaN, a negative value that does not round to zero, or one of 2^64 or more.
  std::uint64_t RoundToInteger() const;

  // Multiplication and division raise EInvalidOp for 0 x infinity, 0 / 0,
  // infinity / infinity and a signalling NaN operand, EZeroDivide for a
  // finite value over zero and EOverflow for a result too large for the
  // format.
  friend TExtended operator*(const TExtended& a, const TExtended& b);
  friend TExtended operator/(const TExtended& a, const TExtended& b);
  constexpr TExtended operator-() const { return FromBits(signExponent_ ^ 0x8000u, significand_); }

  constexpr bool IsNegative() const { return (signExponent_ & 0x8000u) != 0; }
  constexpr std::uint16_t BiasedExponent() const { return signExponent_ & 0x7FFFu; }
  // For a normal value: the power of two e with 2^e <= |value| < 2^(e+1).
  constexpr int Exponent() const { return BiasedExponent() - kBias; }
  constexpr std::uint64_t Significand() const { return significand_; }
  constexpr std::uint16_t SignExponent() const { return signExponent_; }
  constexpr bool IsZero() const { return BiasedExponent() == 0 && significand_ == 0; }
  constexpr bool IsInfinity() const { return BiasedExponent() == kMaxExponent && (significand_ << 1) == 0; }
  constexpr bool IsNaN() const { return BiasedExponent() == kMaxExponent && (significand_ << 1) != 0; }
  // Finite, not zero, not a denormal: the integer bit is set.
  constexpr bool IsNormal() const {
    return BiasedExponent() != 0 && BiasedExponent() != kMaxExponent && (significand_ >> 63) != 0;
  }

  // Bit for bit: +0 and -0 differ, and a NaN equals its own copy.
  friend constexpr bool operator==(const TExtended&, const TExtended&) = default;

private:
  // The complete operations, for every kind of operand; the inline ones
  // below handle normal operands and results and leave the rest to these.
  static TExtended FromFloatGeneral(float value);
  static TExtended MultiplyGeneral(const TExtended& a, const TExtended& b);
  static TExtended DivideGeneral(const TExtended& a, const TExtended& b);
  std::uint64_t RoundToIntegerGeneral() const;

  std::uint64_t significand_ = 0;
  std::uint16_t signExponent_ = 0;
};

namespace extended_detail {

// Rounds a 128-bit significand whose bit 127 is set to 64 bits, nearest
// even. exponent is the biased exponent of bit 127 and leaves room for a
// carry: 1 <= exponent < kMaxExponent - 1.
inline TExtended RoundNormal(bool negative, int exponent, TUInt128 significand) {
  const std::uint64_t high = RoundTo64Bits(static_cast<std::uint64_t>(significand >> 64),
                                           static_cast<std::uint64_t>(significand), std::uint64_t{1} << 63, exponent);
  return TExtended::FromBits(static_cast<std::uint16_t>((negative ? 0x8000 : 0) | exponent), high);
}

constexpr bool LeavesRoomForCarry(int exponent) { return exponent >= 1 && exponent < TExtended::kMaxExponent - 1; }

// (high:low) / divisor and its remainder, for high < divisor.
inline std::uint64_t DivideWide(std::uint64_t high, std::uint64_t low, std::uint64_t divisor,
                                std::uint64_t& remainder) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  // One instruction instead of a call to the general 128-bit division.
  std::uint64_t quotient;
  __asm__("divq %[divisor]" : "=a"(quotient), "=d"(remainder) : [divisor] "rm"(divisor), "a"(low), "d"(high));
  return quotient;
#else
  const TUInt128 dividend = (static_cast<TUInt128>(high) << 64) | low;
  remainder = static_cast<std::uint64_t>(dividend % divisor);
  return static_cast<std::uint64_t>(dividend / divisor);
#endif
}

} // namespace extended_detail

inline TExtended TExtended::FromFloat(float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  const std::uint32_t biased = (bits >> 23) & 0xFF;
  if (biased == 0 || biased == 0xFF) return FromFloatGeneral(value);
  const std::uint16_t sign = (bits >> 31) != 0 ? 0x8000 : 0;
  return FromBits(static_cast<std::uint16_t>(sign | (biased - 127 + kBias)),
                  std::uint64_t{(bits & 0x7FFFFF) | 0x800000} << 40);
}

inline std::uint64_t TExtended::RoundToInteger() const {
  const int exponent = BiasedExponent() - kBias;
  if (IsNegative() || !IsNormal() || exponent < 0 || exponent > 62) return RoundToIntegerGeneral();
  return RoundShiftRight(significand_, 63 - exponent);
}

inline TExtended operator*(const TExtended& a, const TExtended& b) {
  if (a.IsNormal() && b.IsNormal()) {
    TUInt128 product = static_cast<TUInt128>(a.significand_) * b.significand_;
    const auto unnormalized = static_cast<int>(1 - (product >> 127)); // the product of two significands
    product <<= unnormalized;                                         // has 127 or 128 bits
    const int exponent = a.BiasedExponent() + b.BiasedExponent() - TExtended::kBias + 1 - unnormalized;
    if (extended_detail::LeavesRoomForCarry(exponent))
      return extended_detail::RoundNormal(a.IsNegative() != b.IsNegative(), exponent, product);
  }
  return TExtended::MultiplyGeneral(a, b);
}

inline TExtended operator/(const TExtended& a, const TExtended& b) {
  if (a.IsNormal() && b.IsNormal()) {
    // A 64-bit quotient with bit 63 set, then a rounding bit and a sticky
    // bit from the remainder.
    // The dividend is a's significand over 2^64 when it is below b's, else over 2^63.
    const bool smaller = a.significand_ < b.significand_;
    const std::uint64_t high = a.significand_ >> (smaller ? 0 : 1);
    const std::uint64_t low = (a.significand_ << 63) & (static_cast<std::uint64_t>(smaller) - 1);
    std::uint64_t remainder;
    const std::uint64_t quotient = extended_detail::DivideWide(high, low, b.significand_, remainder);
    const std::uint64_t beyondHalf = b.significand_ - remainder; // remainder >= beyondHalf: at least half
    const std::uint64_t tail =
        (static_cast<std::uint64_t>(remainder >= beyondHalf) << 63) | ((remainder != 0) & (remainder != beyondHalf));
    const int exponent = a.BiasedExponent() - b.BiasedExponent() + TExtended::kBias - static_cast<int>(smaller);
    if (extended_detail::LeavesRoomForCarry(exponent))
      return extended_detail::RoundNormal(a.IsNegative() != b.IsNegative(), exponent,
                                          (static_cast<TUInt128>(quotient) << 64) | tail);
  }
  return TExtended::DivideGeneral(a, b);
}

// 10^n rounded to the nearest extended value (ties to even) from its exact
// integer: the powers up to 10^27 fit in 64 bits exactly, the larger ones not.
constexpr TExtended RoundedPowerOfTen(int n) {
  TUInt128 exact = 1;
  for (int i = 0; i < n; ++i) exact *= 10;
  const auto high = static_cast<std::uint64_t>(exact >> 64);
  const int bits = high != 0 ? 128 - std::countl_zero(high) : 64 - std::countl_zero(static_cast<std::uint64_t>(exact));
  if (bits <= 64) return TExtended::FromUInt64(static_cast<std::uint64_t>(exact));
  const int dropped = bits - 64;
  const TUInt128 rest = exact & ((static_cast<TUInt128>(1) << dropped) - 1);
  const TUInt128 half = static_cast<TUInt128>(1) << (dropped - 1);
  int exponent = bits - 1;
  const std::uint64_t significand = RoundTo64Bits(static_cast<std::uint64_t>(exact >> dropped), rest, half, exponent);
  return TExtended::FromBits(static_cast<std::uint16_t>(TExtended::kBias + exponent), significand);
}

// 10^0 to 10^32 in the extended format.
inline constexpr std::array<TExtended, 33> kPowersOfTen = [] {
  std::array<TExtended, 33> powers{};
  for (int n = 0; n < 33; ++n) powers[n] = RoundedPowerOfTen(n);
  return powers;
}();

} // namespace vk0

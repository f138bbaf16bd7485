// The 80-bit extended floating-point format of x86 processors (sign, 15-bit
// exponent, explicit 64-bit significand), computed in integers so that every
// platform gets the same bits. Rounding is to nearest, ties to even.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

namespace vk0 {

class TExtended {
public:
  static constexpr int Bias = 16383;
  static constexpr std::uint16_t MaxExponent = 0x7FFF; // infinities and NaNs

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
    return FromBits(static_cast<std::uint16_t>(Bias + 63 - shift), value << shift);
  }

  // Rounded once to a 32-bit float, subnormal results included. A value too
  // large for a float gives an infinity of its sign.
  float ToFloat() const;

  // The value rounded to an integer, ties to even. Raises EInvalidOp for a
  // NaN, a negative value that does not round to zero, or one of 2^64 or more.
  std::uint64_t RoundToInteger() const;

  friend TExtended operator*(const TExtended& a, const TExtended& b);
  friend TExtended operator/(const TExtended& a, const TExtended& b);
  friend TExtended operator+(const TExtended& a, const TExtended& b);
  friend TExtended operator-(const TExtended& a, const TExtended& b);
  constexpr TExtended operator-() const { return FromBits(signExponent_ ^ 0x8000u, significand_); }

  constexpr bool IsNegative() const { return (signExponent_ & 0x8000u) != 0; }
  constexpr std::uint16_t BiasedExponent() const { return signExponent_ & 0x7FFFu; }
  // For a normal value: the power of two e with 2^e <= |value| < 2^(e+1).
  constexpr int Exponent() const { return BiasedExponent() - Bias; }
  constexpr std::uint64_t Significand() const { return significand_; }
  constexpr std::uint16_t SignExponent() const { return signExponent_; }
  constexpr bool IsZero() const { return BiasedExponent() == 0 && significand_ == 0; }
  constexpr bool IsInfinity() const { return BiasedExponent() == MaxExponent && (significand_ << 1) == 0; }
  constexpr bool IsNaN() const { return BiasedExponent() == MaxExponent && (significand_ << 1) != 0; }

  friend constexpr bool operator==(const TExtended&, const TExtended&) = default;

private:
  std::uint64_t significand_ = 0;
  std::uint16_t signExponent_ = 0;
};

// 10^n rounded to the nearest extended value (ties to even) from its exact
// integer: the powers up to 10^27 fit in 64 bits exactly, the larger ones not.
constexpr TExtended RoundedPowerOfTen(int n) {
  unsigned __int128 exact = 1;
  for (int i = 0; i < n; ++i) exact *= 10;
  const auto high = static_cast<std::uint64_t>(exact >> 64);
  const int bits = high != 0 ? 128 - std::countl_zero(high) : 64 - std::countl_zero(static_cast<std::uint64_t>(exact));
  if (bits <= 64) return TExtended::FromUInt64(static_cast<std::uint64_t>(exact));
  const int dropped = bits - 64;
  auto significand = static_cast<std::uint64_t>(exact >> dropped);
  const unsigned __int128 rest = exact & ((static_cast<unsigned __int128>(1) << dropped) - 1);
  const unsigned __int128 half = static_cast<unsigned __int128>(1) << (dropped - 1);
  int exponent = bits - 1;
  if (rest > half || (rest == half && (significand & 1) != 0)) {
    if (++significand == 0) {
      significand = std::uint64_t{1} << 63;
      ++exponent;
    }
  }
  return TExtended::FromBits(static_cast<std::uint16_t>(TExtended::Bias + exponent), significand);
}

// 10^0 to 10^32 in the extended format.
inline constexpr std::array<TExtended, 33> PowersOfTen = [] {
  std::array<TExtended, 33> powers{};
  for (int n = 0; n < 33; ++n) powers[n] = RoundedPowerOfTen(n);
  return powers;
}();

} // namespace vk0

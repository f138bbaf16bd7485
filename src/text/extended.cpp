#include "text/extended.h"

#include "errors/errors.h"

#include <cstring>

namespace vk0 {

namespace {

using extended_detail::u128;

constexpr std::uint64_t IntegerBit = std::uint64_t{1} << 63;
constexpr std::uint64_t QuietBit = std::uint64_t{1} << 62;

TExtended Zero(bool negative) { return TExtended::FromBits(negative ? 0x8000 : 0, 0); }
TExtended Infinity(bool negative) {
  return TExtended::FromBits(static_cast<std::uint16_t>((negative ? 0x8000 : 0) | TExtended::MaxExponent), IntegerBit);
}

// What an x87 unit returns when an operand is a NaN: the NaN itself, made
// quiet; of two NaNs the one with the larger significand. A signalling NaN
// operand is an invalid operation.
TExtended PropagateNaN(const TExtended& a, const TExtended& b) {
  const bool aNaN = a.IsNaN(), bNaN = b.IsNaN();
  if ((aNaN && (a.Significand() & QuietBit) == 0) || (bNaN && (b.Significand() & QuietBit) == 0)) throw EInvalidOp();
  if (aNaN && bNaN) return a.Significand() >= b.Significand() ? a : b;
  return aNaN ? a : b;
}

// Shifts right, folding every bit shifted out into the lowest bit so that
// rounding still sees them.
u128 ShiftRightJamming(u128 value, int shift) {
  if (shift <= 0) return value;
  if (shift >= 128) return value != 0 ? 1 : 0;
  const bool lost = (value & ((static_cast<u128>(1) << shift) - 1)) != 0;
  return (value >> shift) | (lost ? 1 : 0);
}

// Rounds a 128-bit significand whose highest set bit is bit 127 to 64 bits,
// nearest even; exponent is the biased exponent of bit 127. Results below
// the normal range become denormals, above it raise an overflow.
TExtended RoundAndPack(bool negative, int exponent, u128 significand) {
  if (exponent < 1) {
    significand = ShiftRightJamming(significand, 1 - exponent);
    exponent = 0;
  }
  auto high = static_cast<std::uint64_t>(significand >> 64);
  const auto low = static_cast<std::uint64_t>(significand);
  if (low > IntegerBit || (low == IntegerBit && (high & 1) != 0)) {
    if (++high == 0) {
      high = IntegerBit;
      ++exponent;
    }
  }
  if (exponent == 0 && (high & IntegerBit) != 0) exponent = 1; // rounded up into the normal range
  if (exponent >= TExtended::MaxExponent) throw Exception("Floating point overflow");
  const std::uint16_t sign = negative ? 0x8000 : 0;
  return TExtended::FromBits(static_cast<std::uint16_t>(sign | exponent), high);
}

// value / 2^shift rounded to an integer, nearest even.
std::uint64_t RoundShiftRight(std::uint64_t value, int shift) {
  if (shift <= 0) return value;
  if (shift > 64) return 0;
  if (shift == 64) return value > IntegerBit ? 1 : 0;
  const std::uint64_t integer = value >> shift;
  const std::uint64_t rest = value << (64 - shift);
  return integer + ((rest > IntegerBit || (rest == IntegerBit && (integer & 1) != 0)) ? 1 : 0);
}

// A finite non-zero value as a significand with bit 63 set and an exponent
// that may lie below 1 for denormals.
struct TUnpacked {
  std::uint64_t Significand;
  int Exponent;
};

TUnpacked Normalize(const TExtended& x) {
  const std::uint64_t significand = x.Significand();
  const int shift = std::countl_zero(significand);
  const int exponent = x.BiasedExponent() == 0 ? 1 : x.BiasedExponent();
  return {significand << shift, exponent - shift};
}

TExtended AddMagnitudes(bool negative, TUnpacked a, TUnpacked b) {
  if (a.Exponent < b.Exponent) std::swap(a, b);
  // Bit 126 holds the integer bit, leaving room for the carry.
  const u128 big = static_cast<u128>(a.Significand) << 63;
  const u128 small = ShiftRightJamming(static_cast<u128>(b.Significand) << 63, a.Exponent - b.Exponent);
  u128 sum = big + small;
  int exponent = a.Exponent + 1;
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
  if (a.Exponent == b.Exponent && a.Significand == b.Significand) return Zero(false);
  const u128 big = static_cast<u128>(a.Significand) << 63;
  const u128 small = ShiftRightJamming(static_cast<u128>(b.Significand) << 63, a.Exponent - b.Exponent);
  const u128 difference = big - small;
  const auto high = static_cast<std::uint64_t>(difference >> 64);
  const int shift = high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(static_cast<std::uint64_t>(difference));
  return RoundAndPack(negative, a.Exponent + 1 - shift, difference << shift);
}

} // namespace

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
    return FromBits(static_cast<std::uint16_t>(sign | MaxExponent), IntegerBit | (std::uint64_t{fraction} << 40));
  }
  if (biased == 0) {
    if (fraction == 0) return Zero(negative);
    const int shift = std::countl_zero(fraction) - 8; // moves the leading 1 to bit 23
    return FromBits(static_cast<std::uint16_t>(sign | (Bias - 126 - shift)), std::uint64_t{fraction} << (40 + shift));
  }
  return FromBits(static_cast<std::uint16_t>(sign | (biased - 127 + Bias)),
                  (std::uint64_t{fraction | 0x800000}) << 40);
}

float TExtended::ToFloat() const {
  const std::uint32_t sign = IsNegative() ? 0x80000000u : 0;
  std::uint32_t bits;
  if (BiasedExponent() == MaxExponent) {
    // Infinity, or a NaN keeping the top of its payload.
    bits = sign | 0x7F800000u | static_cast<std::uint32_t>((significand_ << 1) >> 41);
  } else if (significand_ == 0) {
    bits = sign;
  } else {
    const TUnpacked x = Normalize(*this);
    const int floatExponent = x.Exponent - Bias + 127; // biased, of the leading bit
    // Keep 24 bits for a normal result, fewer for a subnormal one.
    const int shift = 40 + (floatExponent < 1 ? 1 - floatExponent : 0);
    const std::uint64_t mantissa = RoundShiftRight(x.Significand, shift);
    // A normal mantissa carries its leading 1 into the exponent field, so a
    // carry out of the mantissa moves the exponent up on its own.
    const std::uint64_t exponentField = floatExponent < 1 ? 0 : static_cast<std::uint64_t>(floatExponent - 1);
    const std::uint64_t magnitude = (exponentField << 23) + mantissa;
    bits = sign | (magnitude >= 0x7F800000u ? 0x7F800000u : static_cast<std::uint32_t>(magnitude));
  }
  float result;
  std::memcpy(&result, &bits, sizeof result);
  return result;
}

std::uint64_t TExtended::RoundToIntegerGeneral() const {
  if (IsNaN() || IsInfinity()) throw EInvalidOp();
  if (IsZero()) return 0;
  const TUnpacked x = Normalize(*this);
  const int exponent = x.Exponent - Bias;
  if (exponent >= 64) throw EInvalidOp();
  if (exponent == 63) {
    if (IsNegative()) throw EInvalidOp();
    return x.Significand;
  }
  const std::uint64_t integer = RoundShiftRight(x.Significand, 63 - exponent);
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
  u128 product = static_cast<u128>(x.Significand) * y.Significand;
  int exponent = x.Exponent + y.Exponent - TExtended::Bias + 1;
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
    if (a.IsZero()) throw EInvalidOp();
    throw Exception("Floating point division by zero");
  }
  if (a.IsZero()) return Zero(negative);
  const TUnpacked x = Normalize(a), y = Normalize(b);
  // As the inline division, with room for denormal and overflowing results.
  const bool smaller = x.Significand < y.Significand;
  std::uint64_t remainder;
  const std::uint64_t quotient = extended_detail::DivideWide(smaller ? x.Significand : x.Significand >> 1,
                                                             smaller ? 0 : x.Significand << 63, y.Significand, remainder);
  const std::uint64_t beyondHalf = y.Significand - remainder;
  u128 significand = static_cast<u128>(quotient) << 64;
  if (remainder >= beyondHalf) significand |= static_cast<u128>(1) << 63;
  if (remainder != 0 && remainder != beyondHalf) significand |= 1;
  const int exponent = x.Exponent - y.Exponent + TExtended::Bias - (smaller ? 1 : 0);
  return RoundAndPack(negative, exponent, significand);
}

TExtended operator+(const TExtended& a, const TExtended& b) {
  if (a.IsNaN() || b.IsNaN()) return PropagateNaN(a, b);
  if (a.IsInfinity() || b.IsInfinity()) {
    if (a.IsInfinity() && b.IsInfinity() && a.IsNegative() != b.IsNegative()) throw EInvalidOp();
    return a.IsInfinity() ? a : b;
  }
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

#include "text/number_text.h"
#include "text/float_text_buffer.h"

#include "numeric/extended.h"
#include "numeric/little_endian.h"
#include "numeric/round_to_even.h"
#include "numeric/uint128.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstring>
#include <string_view>

namespace vk0 {

namespace {

constexpr std::uint64_t kTenTo15 = 1'000'000'000'000'000;
constexpr std::uint64_t kTenTo18 = 1'000'000'000'000'000'000;

// "00" to "99", for writing two digits at a time.
constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// Writes value (below 10^4) as four digits.
void WriteFour(char* out, std::uint32_t value) {
  std::memcpy(out, &kDigitPairs[2 * (value / 100)], 2);
  std::memcpy(out + 2, &kDigitPairs[2 * (value % 100)], 2);
}

// Writes value (below 10^8) as eight digits.
void WriteEight(char* out, std::uint32_t value) {
  WriteFour(out, value / 10000);
  WriteFour(out + 4, value % 10000);
}

// The number of '0' characters that end 15 digits, the first of which is
// not '0': eight characters at a time, as bytes of a little-endian word.
int TrailingZeros(const char* digits) {
  constexpr std::uint64_t kZeros = 0x3030303030303030;
  std::uint64_t last, first;
  std::memcpy(&last, digits + 7, 8);
  std::memcpy(&first, digits, 8);
  const int inLast = std::countl_zero(last ^ kZeros) / 8; // digits[14] is the highest byte
  if (inLast < 8) return inLast;
  return 8 + std::countl_zero((first ^ kZeros) << 8) / 8; // digits[7] was counted already
}

// A magnitude as 0.S x 10^Exponent with S of 1 to 15 digits.
struct TDecimal {
  char Digits[32]; // S, padded with '0' to 15 characters; room for 16-byte copies
  int Length;      // digits in S
  int Exponent;
};

// n / 10 rounded to the extended format, then to an integer, both nearest
// even, for 10^18 <= n < 2^64. The quotient lies between 2^56 and 2^61, so
// its 64-bit significand keeps `fraction` binary digits after the point;
// integer division gives them exactly, and the remainder decides the rounding.
std::uint64_t RoundedTenth(std::uint64_t n) {
  const std::uint64_t whole = n / 10;
  const int fraction = std::countl_zero(whole);
  const std::uint64_t scaledRest = (n % 10) << fraction;
  // The quotient in units of 2^-fraction, rounded; at most 2^64, hence 128 bits.
  TUInt128 units = (static_cast<TUInt128>(whole) << fraction) + scaledRest / 10;
  units += RoundingIncrement(units, scaledRest % 10, std::uint64_t{5});
  const std::uint64_t integer = static_cast<std::uint64_t>(units >> fraction);
  const std::uint64_t rest = static_cast<std::uint64_t>(units) & ((std::uint64_t{1} << fraction) - 1);
  return integer + RoundingIncrement(integer, rest, std::uint64_t{1} << (fraction - 1));
}

// The 18 significant digits of a (finite, non-zero), with the power of ten
// of the first one: a x 10^(18 - exponent) rounded to an integer in the
// extended format, with one extra division by ten when the estimate of the
// exponent was one too small.
std::uint64_t RawDigits(const TExtended& a, int& exponent) {
  // 19728 / 65536 is just below log10(2); the shift floors toward minus infinity.
  exponent = ((a.Exponent() * 19728) >> 16) + 1;
  const int scale = 18 - exponent;
  TExtended scaled;
  if (scale >= 32) {
    scaled = a * kPowersOfTen[scale - 32] * kPowersOfTen[32];
  } else if (scale >= 0) {
    scaled = a * kPowersOfTen[scale];
  } else {
    scaled = a / kPowersOfTen[-scale];
  }
  std::uint64_t digits = scaled.RoundToInteger();
  if (digits >= kTenTo18) {
    digits = RoundedTenth(digits);
    ++exponent;
  }
  return digits;
}

// Rounds the 18 raw digits to 15, half up on the 16th digit alone, and drops
// trailing zeros.
TDecimal FifteenDigits(std::uint64_t raw, int exponent) {
  std::uint64_t kept = raw / 1000 + ((raw / 100) % 10 >= 5 ? 1 : 0);
  if (kept == kTenTo15) {
    kept = kTenTo15 / 10;
    ++exponent;
  }
  TDecimal decimal;
  const auto high = static_cast<std::uint32_t>(kept / 100'000'000); // 7 digits
  const auto low = static_cast<std::uint32_t>(kept % 100'000'000);  // 8 digits
  decimal.Digits[0] = static_cast<char>('0' + high / 1'000'000);
  std::memcpy(decimal.Digits + 1, &kDigitPairs[2 * (high / 10000 % 100)], 2);
  WriteFour(decimal.Digits + 3, high % 10000);
  WriteEight(decimal.Digits + 7, low);
  std::memset(decimal.Digits + 15, '0', sizeof decimal.Digits - 15);
  decimal.Length = 15 - TrailingZeros(decimal.Digits);
  decimal.Exponent = exponent;
  return decimal;
}

// "E" and the decimal exponent as scientific notation writes it, for
// exponents from -64 to 63: four characters (the unused ones are ignored)
// and the length.
struct TExponentText {
  char Chars[4];
  int Length;
};
constexpr std::array<TExponentText, 128> kExponentTexts = [] {
  std::array<TExponentText, 128> texts{};
  for (int power = -64; power < 64; ++power) {
    TExponentText& text = texts[power + 64];
    int length = 0;
    text.Chars[length++] = 'E';
    if (power < 0) text.Chars[length++] = '-';
    const int magnitude = power < 0 ? -power : power;
    if (magnitude >= 10) text.Chars[length++] = static_cast<char>('0' + magnitude / 10);
    text.Chars[length++] = static_cast<char>('0' + magnitude % 10);
    text.Length = length;
  }
  return texts;
}();

// Fixed layout for exponents -3 to 15, scientific otherwise. Digits are
// copied sixteen at a time and the end pointer then set to what counts, so
// out needs room for 48 characters.
std::size_t Layout(const TDecimal& decimal, bool negative, char point, char* out) {
  char* p = out;
  *p = '-';
  p += negative ? 1 : 0;
  const int e = decimal.Exponent;
  const int n = decimal.Length;
  if (e >= -3 && e <= 0) {
    const char start[5] = {'0', point, '0', '0', '0'};
    std::memcpy(p, start, 5);
    p += 2 - e;
    std::memcpy(p, decimal.Digits, 16);
    p += n;
  } else if (e >= 1 && e <= 15) {
    std::memcpy(p, decimal.Digits, 16); // the padding past S is already '0'
    p += e;
    *p = point;
    std::memcpy(p + 1, decimal.Digits + e, 16);
    p += n > e ? 1 + n - e : 0;
  } else {
    p[0] = decimal.Digits[0];
    p[1] = point;
    std::memcpy(p + 2, decimal.Digits + 1, 16);
    p += n > 1 ? 1 + n : 1;
    const TExponentText& exponent = kExponentTexts[e - 1 + 64]; // a float's lies within -46..38
    std::memcpy(p, exponent.Chars, 4);
    p += exponent.Length;
  }
  return static_cast<std::size_t>(p - out);
}

// Copies count characters, at most kFloatTextMaxLength, as two overlapping
// fixed-size moves where they are long enough: cheaper than a library call
// for texts this short.
void CopyShort(char* out, const char* text, std::size_t count) {
  if (count >= 16) {
    std::memcpy(out, text, 16);
    std::memcpy(out + count - 16, text + count - 16, 16);
  } else if (count >= 8) {
    std::memcpy(out, text, 8);
    std::memcpy(out + count - 8, text + count - 8, 8);
  } else {
    for (std::size_t i = 0; i < count; ++i) out[i] = text[i];
  }
}

// Copies the text of a value that has no digits; returns its length.
std::size_t PutSpecial(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return text.size();
}

} // namespace

std::size_t WriteFloatText(float value, char point, char* out) {
  const TExtended widened = TExtended::FromFloat(value);
  if (widened.IsZero()) return PutSpecial(out, "0");
  if (widened.IsNaN()) return PutSpecial(out, "NAN");
  if (widened.IsInfinity()) return PutSpecial(out, widened.IsNegative() ? "-INF" : "INF");
  const TExtended magnitude = TExtended::FromBits(widened.BiasedExponent(), widened.Significand());
  int exponent;
  const std::uint64_t raw = RawDigits(magnitude, exponent);
  char text[48];
  const std::size_t length = Layout(FifteenDigits(raw, exponent), widened.IsNegative(), point, text);
  CopyShort(out, text, length);
  return length;
}

std::string FloatText(float value, char point) {
  char text[kFloatTextMaxLength];
  return std::string(text, WriteFloatText(value, point, text));
}

std::string IntegerText(std::int64_t value) {
  char text[24];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

std::string IntegerText(std::int32_t value) { return IntegerText(static_cast<std::int64_t>(value)); }

} // namespace vk0

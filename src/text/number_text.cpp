#include "text/number_text.h"

#include "errors/errors.h"
#include "os/decimal_symbol.h"
#include "text/extended.h"

#include <charconv>
#include <cstring>

namespace vk0 {

char DecimalPoint = ReadUserDecimalSymbol();

namespace {

constexpr std::uint64_t TenTo15 = 1'000'000'000'000'000;
constexpr std::uint64_t TenTo18 = 1'000'000'000'000'000'000;

// "00" to "99", for writing two digits at a time.
constexpr std::array<char, 200> DigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// Writes value (below 10^(2 * pairs)) as exactly 2 * pairs digits.
void WritePairs(char* out, std::uint64_t value, int pairs) {
  for (int i = pairs - 1; i >= 0; --i) {
    std::memcpy(out + 2 * i, &DigitPairs[2 * (value % 100)], 2);
    value /= 100;
  }
}

// A magnitude as 0.S x 10^Exponent with S of 1 to 15 digits.
struct TDecimal {
  char Digits[16];   // S, padded with '0' to 15 characters
  int Length;        // digits in S
  int Exponent;
};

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
    scaled = a * PowersOfTen[scale - 32] * PowersOfTen[32];
  } else if (scale >= 0) {
    scaled = a * PowersOfTen[scale];
  } else {
    scaled = a / PowersOfTen[-scale];
  }
  std::uint64_t digits = scaled.RoundToInteger();
  if (digits >= TenTo18) {
    digits = (TExtended::FromUInt64(digits) / PowersOfTen[1]).RoundToInteger();
    ++exponent;
  }
  return digits;
}

// Rounds the 18 raw digits to 15, half up on the 16th digit alone, and drops
// trailing zeros.
TDecimal FifteenDigits(std::uint64_t raw, int exponent) {
  std::uint64_t kept = raw / 1000;
  if ((raw / 100) % 10 >= 5 && ++kept == TenTo15) {
    kept = TenTo15 / 10;
    ++exponent;
  }
  TDecimal decimal;
  decimal.Digits[0] = static_cast<char>('0' + kept / (TenTo15 / 10));
  WritePairs(decimal.Digits + 1, kept % (TenTo15 / 10), 7);
  decimal.Digits[15] = '\0';
  int length = 15;
  while (decimal.Digits[length - 1] == '0') --length;
  decimal.Length = length;
  decimal.Exponent = exponent;
  return decimal;
}

// Fixed layout for exponents -3 to 15, scientific otherwise.
std::size_t Layout(const TDecimal& decimal, bool negative, char* out) {
  char* p = out;
  if (negative) *p++ = '-';
  const int e = decimal.Exponent;
  const int n = decimal.Length;
  if (e >= -3 && e <= 0) {
    *p++ = '0';
    *p++ = DecimalPoint;
    for (int i = 0; i < -e; ++i) *p++ = '0';
    std::memcpy(p, decimal.Digits, n);
    p += n;
  } else if (e >= 1 && e <= 15) {
    std::memcpy(p, decimal.Digits, e); // the padding past S is already '0'
    p += e;
    if (n > e) {
      *p++ = DecimalPoint;
      std::memcpy(p, decimal.Digits + e, n - e);
      p += n - e;
    }
  } else {
    *p++ = decimal.Digits[0];
    if (n > 1) {
      *p++ = DecimalPoint;
      std::memcpy(p, decimal.Digits + 1, n - 1);
      p += n - 1;
    }
    *p++ = 'E';
    int power = e - 1;
    if (power < 0) {
      *p++ = '-';
      power = -power;
    }
    if (power >= 10) *p++ = static_cast<char>('0' + power / 10);
    *p++ = static_cast<char>('0' + power % 10);
  }
  return static_cast<std::size_t>(p - out);
}

} // namespace

std::string FloatText(float value) {
  const TExtended widened = TExtended::FromFloat(value);
  if (widened.IsZero()) return "0";
  if (widened.IsNaN()) return "NAN";
  if (widened.IsInfinity()) return widened.IsNegative() ? "-INF" : "INF";
  const TExtended magnitude = widened.IsNegative() ? -widened : widened;
  int exponent;
  const std::uint64_t raw = RawDigits(magnitude, exponent);
  char text[24];
  const std::size_t length = Layout(FifteenDigits(raw, exponent), widened.IsNegative(), text);
  return std::string(text, length);
}

std::string IntegerText(std::int64_t value) {
  char text[24];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

std::string IntegerText(std::int32_t value) { return IntegerText(static_cast<std::int64_t>(value)); }

} // namespace vk0

// A second, independent implementation of the float text and of vertex
// unpacking, run in the x87 unit's own 80-bit arithmetic (long double on
// x86-64), written plainly step by step. Tests and tools compare the
// software arithmetic against it.
#pragma once

#include <cfloat>

#if defined(__x86_64__) && LDBL_MANT_DIG == 64
#define VK0_HAVE_X87_LONG_DOUBLE 1

#include "numeric/extended.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace vk0::hardware {

// The same 80 bits seen as a TExtended and as a long double.
inline TExtended FromLongDouble(long double value) {
  std::uint64_t significand;
  std::uint16_t signExponent;
  std::memcpy(&significand, &value, 8);
  std::memcpy(&signExponent, reinterpret_cast<const unsigned char*>(&value) + 8, 2);
  return TExtended::FromBits(signExponent, significand);
}

inline long double ToLongDouble(const TExtended& x) {
  long double value = 0;
  const std::uint64_t significand = x.Significand();
  const std::uint16_t signExponent = x.SignExponent();
  std::memcpy(&value, &significand, 8);
  std::memcpy(reinterpret_cast<unsigned char*>(&value) + 8, &signExponent, 2);
  return value;
}

inline const long double kPowersOfTen[33] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,
                                             1e9L,  1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L,
                                             1e18L, 1e19L, 1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L,
                                             1e27L, 1e28L, 1e29L, 1e30L, 1e31L, 1e32L};

// The text of a float, or "sNaN" where the product raises an error.
inline std::string FloatText(float value, char decimalPoint) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const bool negative = (bits >> 31) != 0;
  if ((bits & 0x7FFFFFFF) == 0) return "0";
  if ((bits & 0x7F800000) == 0x7F800000) {
    if ((bits & 0x7FFFFF) == 0) return negative ? "-INF" : "INF";
    return (bits & 0x400000) != 0 ? "NAN" : "sNaN";
  }
  const long double a = std::fabs(static_cast<long double>(value));
  int binaryExponent = std::ilogb(a);
  int exponent = static_cast<int>(std::floor(binaryExponent * 19728.0 / 65536.0)) + 1;
  const int k = 18 - exponent;
  long double y;
  if (k >= 32) {
    y = a * kPowersOfTen[k - 32];
    y = y * kPowersOfTen[32];
  } else if (k >= 0) {
    y = a * kPowersOfTen[k];
  } else {
    y = a / kPowersOfTen[-k];
  }
  auto n = static_cast<unsigned long long>(std::rint(y)); // the default rounding: nearest even
  if (n >= 1000000000000000000ULL) {
    n = static_cast<unsigned long long>(std::rint(static_cast<long double>(n) / 10.0L));
    ++exponent;
  }
  std::string raw = std::to_string(n); // 18 digits
  std::string s = raw.substr(0, 15);
  if (raw[15] >= '5') {
    int i = 14;
    for (;;) {
      if (s[i] != '9') {
        ++s[i];
        break;
      }
      s.erase(i); // the digit became 10
      if (i == 0) {
        s.assign(1, '1');
        ++exponent;
        break;
      }
      --i;
    }
  } else {
    while (s.back() == '0') s.pop_back();
  }
  std::string text = negative ? "-" : "";
  if (exponent >= -3 && exponent <= 15) {
    if (exponent <= 0) {
      text += "0";
      text += decimalPoint;
      text += std::string(-exponent, '0') + s;
    } else {
      const std::size_t whole = static_cast<std::size_t>(exponent);
      std::string integerPart = s.substr(0, whole);
      integerPart.resize(whole, '0');
      text += integerPart;
      if (s.size() > whole) text += decimalPoint + s.substr(whole);
    }
  } else {
    text += s[0];
    if (s.size() > 1) text += decimalPoint + s.substr(1);
    text += 'E';
    text += std::to_string(exponent - 1);
  }
  return text;
}

inline float Dequantize(std::uint16_t code, float range) {
  long double x = static_cast<long double>(code) / 65535.0L;
  x = x * 2.0L;
  x = x - 1.0L;
  x = x * static_cast<long double>(range);
  return static_cast<float>(x);
}

} // namespace vk0::hardware

#endif

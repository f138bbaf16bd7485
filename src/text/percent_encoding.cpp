/*
 * Works byte by byte in both directions, so a multi-byte UTF-8 character becomes several escapes,
 * and decoding rejoins its bytes without checking that they form valid UTF-8.
 */
#include "text/percent_encoding.h"

namespace vk0 {
namespace {

bool IsUnreserved(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

} // namespace

std::string PercentEncodedPath(std::string_view utf8Name) {
  constexpr char kHexDigits[] = "0123456789ABCDEF";
  std::string uri;
  uri.reserve(utf8Name.size() * 3);
  for (std::size_t i = 0; i < utf8Name.size(); ++i) {
    const char c = utf8Name[i];
    if (IsUnreserved(c) || (c == '/' && i > 0)) {
      uri += c;
    } else {
      // With a signed char, a byte from 0x80 up would be negative and the shift would index before
      // the digits.
      const auto byte = static_cast<unsigned char>(c);
      uri += '%';
      uri += kHexDigits[byte >> 4];
      uri += kHexDigits[byte & 0xF];
    }
  }
  return uri;
}

std::string PercentDecodedPath(std::string_view uri) {
  std::string name;
  name.reserve(uri.size());
  for (std::size_t i = 0; i < uri.size(); ++i) {
    // low is looked up only after a valid high digit, so low >= 0 alone proves a complete escape;
    // "%4" at the end stays "%4".
    const int high = i + 2 < uri.size() && uri[i] == '%' ? HexDigitValue(uri[i + 1]) : -1;
    const int low = high >= 0 ? HexDigitValue(uri[i + 2]) : -1;
    if (low >= 0) {
      name += static_cast<char>(high << 4 | low);
      i += 2;
    } else {
      name += uri[i];
    }
  }
  return name;
}

} // namespace vk0

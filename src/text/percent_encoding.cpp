#include "text/percent_encoding.h"

namespace vk0 {
namespace {

bool IsUnreserved(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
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
      const auto byte = static_cast<unsigned char>(c);
      uri += '%';
      uri += kHexDigits[byte >> 4];
      uri += kHexDigits[byte & 0xF];
    }
  }
  return uri;
}

} // namespace vk0

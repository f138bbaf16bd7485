#include "cli/shown_text.h"

namespace vk0::cli {

std::string EscapeControlBytes(std::string_view text) {
  constexpr char kHexDigits[] = "0123456789abcdef";
  std::string shown;
  shown.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F) {
      shown += c;
      continue;
    }
    shown += "\\x";
    shown += kHexDigits[byte >> 4];
    shown += kHexDigits[byte & 0xF];
  }
  return shown;
}

std::string QuotedIfMultiline(std::string_view name) {
  if (name.find_first_of("\r\n") == std::string_view::npos) return std::string(name);
  std::string quoted = "\"";
  for (const char c : name) {
    switch (c) {
    case '\n': quoted += "\\n"; break;
    case '\r': quoted += "\\r"; break;
    case '"':
    case '\\':
      quoted += '\\';
      quoted += c;
      break;
    default: quoted += c;
    }
  }
  return quoted + '"';
}

} // namespace vk0::cli

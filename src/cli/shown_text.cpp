/*
 * Rewrites text byte by byte so that it can be shown. Control bytes become hex digits in one
 * function; the other two share one escaping loop and use it only on text that holds a line break.
 */
#include "cli/shown_text.h"

#include "os/paths.h"

namespace vk0::cli {

std::string EscapeControlBytes(std::string_view text) {
  constexpr char kHexDigits[] = "0123456789abcdef";
  std::string shown;
  shown.reserve(text.size());
  for (const char c : text) {
    // Where char is signed, a byte from 0x80 up would be negative without the cast, fail the range
    // test and index outside the digits.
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

namespace {

bool HoldsLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// The text with the line breaks and each of the escaped characters
// written after a backslash.
std::string Escaped(std::string_view text, std::string_view escaped) {
  std::string shown;
  for (const char c : text) {
    if (c == '\n')
      shown += "\\n";
    else if (c == '\r')
      shown += "\\r";
    else if (escaped.find(c) != std::string_view::npos)
      (shown += '\\') += c;
    else
      shown += c;
  }
  return shown;
}

} // namespace

std::string QuotedIfMultiline(std::string_view path) {
  const std::string name = ShownPath(std::string(path));
  if (!HoldsLineBreak(name)) return name;
  // The quote is escaped here because quotes are put around the name; OnOneLine leaves quotes as
  // they are.
  return '"' + Escaped(name, "\"\\") + '"';
}

std::string OnOneLine(std::string_view text) {
  if (!HoldsLineBreak(text)) return std::string(text);
  return Escaped(text, "\\");
}

} // namespace vk0::cli

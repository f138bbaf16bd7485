/*
 * Converts between code page bytes and UTF-8 in both directions through one table; bytes outside
 * its range stand for the code point of the same value. Turning bytes into UTF-8 cannot fail. The
 * way back reads one code point at a time with NextCodePoint and gives up the whole text at the
 * first that is malformed or has no byte. IsValidUtf8 runs the same decoder, so both agree on what
 * is valid.
 */
#include "text/windows_1252.h"

#include <array>
#include <cstdint>

namespace vk0 {
namespace {

// The code points of the bytes 0x80 to 0x9F.
constexpr std::array<char16_t, 32> kHighControlRange = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t CodePoint(unsigned char byte) {
  return byte >= 0x80 && byte <= 0x9F ? kHighControlRange[byte - 0x80] : char16_t{byte};
}

// Three bytes are enough for a char16_t, and the table holds no surrogates. U+20AC becomes E2 82
// AC: the top 4 bits, then 6, then 6.
void AppendUtf8(std::string& out, char16_t codePoint) {
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | (codePoint >> 6));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (codePoint >> 12));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

// The byte of a code point, if the code page has one.
std::optional<char> ByteOf(char32_t codePoint) {
  // U+0080 to U+009F must go through the table instead: U+0081 is found at index 1 and gives 0x81,
  // while U+0080 has no entry and gives nothing.
  if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) return static_cast<char>(codePoint);
  for (std::size_t i = 0; i < kHighControlRange.size(); ++i)
    if (kHighControlRange[i] == codePoint) return static_cast<char>(0x80 + i);
  return std::nullopt;
}

// Decodes the UTF-8 sequence at text[at], moving at past it; nothing for a
// sequence that is not valid UTF-8.
std::optional<char32_t> NextCodePoint(std::string_view text, std::size_t& at) {
  // Needs at to be below text.size(). It moves by at least one byte on each call, so the callers'
  // loops end.
  const auto lead = static_cast<unsigned char>(text[at++]);
  if (lead < 0x80) return lead;
  // -1 marks a stray continuation byte, 0x80 to 0xBF, which cannot start a sequence.
  const int continuations = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
  // The size test comes before the loop below, which reads that many bytes without checking again.
  if (continuations < 0 || lead > 0xF4 || text.size() - at < static_cast<std::size_t>(continuations))
    return std::nullopt;
  // Keeps the lead's payload bits: the mask is 0x1F, 0x0F or 0x07 for one, two or three
  // continuations.
  char32_t codePoint = lead & (0x3F >> continuations);
  for (int i = 0; i < continuations; ++i) {
    const auto next = static_cast<unsigned char>(text[at++]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    codePoint = codePoint << 6 | (next & 0x3F);
  }
  constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
  // Refuses a value that a shorter sequence could hold: C0 80 decodes to 0, below the 0x80 that
  // two bytes must reach.
  if (codePoint < kSmallest[continuations] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
    return std::nullopt;
  return codePoint;
}

} // namespace

std::optional<std::string> Windows1252FromUtf8(std::string_view utf8) {
  std::string bytes;
  bytes.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    const std::optional<char32_t> codePoint = NextCodePoint(utf8, at);
    if (!codePoint) return std::nullopt;
    const std::optional<char> byte = ByteOf(*codePoint);
    if (!byte) return std::nullopt;
    bytes += *byte;
  }
  return bytes;
}

bool IsValidUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();)
    if (!NextCodePoint(text, at)) return false;
  return true;
}

std::string Utf8FromWindows1252(std::string_view bytes) {
  std::string text;
  // A byte becomes at most three bytes of UTF-8, so the text never has to grow.
  text.reserve(bytes.size() * 3);
  for (const char byte : bytes) AppendUtf8(text, CodePoint(static_cast<unsigned char>(byte)));
  return text;
}

} // namespace vk0

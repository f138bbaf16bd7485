#include "text/windows_1252.h"

#include <gtest/gtest.h>

namespace vk0 {
namespace {

TEST(Windows1252Test, EveryByteBecomesOneCharacter) {
  const struct {
    std::string bytes;
    std::string utf8;
  } cases[] = {
      {"wood.png", "wood.png"},
      {std::string("\0\x7F", 2), std::string("\0\x7F", 2)},
      {"\x80\x8A\x99\x9F", "\u20AC\u0160\u2122\u0178"},           // the code page's own letters and signs
      {"\x81\x8D\x8F\x90\x9D", "\u0081\u008D\u008F\u0090\u009D"}, // unassigned: the control characters
      {"\xA0\xE9\xFF", "\u00A0\u00E9\u00FF"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8FromWindows1252(c.bytes), c.utf8) << c.bytes;
}

TEST(Windows1252Test, EveryByteComesBackFromItsUtf8) {
  std::string everyByte;
  for (int byte = 0; byte < 256; ++byte) everyByte += static_cast<char>(byte);
  EXPECT_EQ(Windows1252FromUtf8(Utf8FromWindows1252(everyByte)), everyByte);
}

TEST(Windows1252Test, TextWithoutABytePerCharacterHasNoForm) {
  const std::string cases[] = {
      "\u2192",           // an arrow: not in the code page
      "\u0080",           // the byte 0x80 is the euro sign, not U+0080
      "\U0001F600",       // beyond the basic plane
      "\xE9",             // a lone Latin-1 byte is not UTF-8
      "\xC3",             // a sequence cut short
      "\xC3\xA9\xA9",     // a continuation byte with no lead
      "\xC0\xA9",         // an overlong form of ")"
      "\xED\xA0\x80",     // a surrogate
      "\xF4\x90\x80\x80", // past U+10FFFF
  };
  for (const std::string& text : cases) EXPECT_EQ(Windows1252FromUtf8(text), std::nullopt) << text;
}

} // namespace
} // namespace vk0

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
      {"\x80\x8A\x99\x9F", "\u20AC\u0160\u2122\u0178"}, // the code page's own letters and signs
      {"\x81\x8D\x8F\x90\x9D", "\u0081\u008D\u008F\u0090\u009D"}, // unassigned: the control characters
      {"\xA0\xE9\xFF", "\u00A0\u00E9\u00FF"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8FromWindows1252(c.bytes), c.utf8) << c.bytes;
}

} // namespace
} // namespace vk0

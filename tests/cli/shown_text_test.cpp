// Text made safe for a terminal and names quoted for one-line diagnostics.
#include "cli/shown_text.h"

#include <gtest/gtest.h>

namespace vk0::cli {
namespace {

TEST(ShownText, ControlBytesAreSpelledOutAndAllOthersKept) {
  const struct {
    std::string text, shown;
  } rows[] = {
      {"plain name.dds", "plain name.dds"}, {"\x1b]0;title\x07", "\\x1b]0;title\\x07"},
      {std::string("a\0b", 3), "a\\x00b"},  {"\t\n\r\x1f\x7f", "\\x09\\x0a\\x0d\\x1f\\x7f"},
      {" ~\x80\xff", " ~\x80\xff"}, // printable ASCII and high bytes (the user's code page) pass
  };
  for (const auto& row : rows) EXPECT_EQ(EscapeControlBytes(row.text), row.shown) << row.shown;
}

TEST(ShownText, OnlyNamesWithALineBreakAreQuoted) {
  const struct {
    std::string name, shown;
  } rows[] = {
      {"models/ship.vk0", "models/ship.vk0"},    {"quote\" and back\\slash.vk0", "quote\" and back\\slash.vk0"},
      {"two\nlines.vk0", "\"two\\nlines.vk0\""}, {"cr\r \"q\" \\.vk0", "\"cr\\r \\\"q\\\" \\\\.vk0\""},
      {"esc\x1b\n", "\"esc\x1b\\n\""}, // other control bytes are left to EscapeControlBytes
  };
  for (const auto& row : rows) EXPECT_EQ(QuotedIfMultiline(row.name), row.shown) << row.shown;
}

} // namespace
} // namespace vk0::cli

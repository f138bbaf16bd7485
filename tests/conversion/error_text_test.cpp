#include "conversion/error_text.h"

#include <gtest/gtest.h>

#include <string>

namespace vk0 {
namespace {

TEST(ErrorBoxText, ClosesWithAFullStopOnlyAfterCharactersAboveTheFullStop) {
  const struct {
    std::string message, shown;
  } rows[] = {
      {"", ""},
      {"File not found", "File not found."},
      {"I/O error 1", "I/O error 1."},          // digit
      {"path/", "path/."},                      // '/' is 0x2F, just above '.'
      {"drive:", "drive:."},
      {"why?", "why?."},                        // punctuation above '.' too
      {"list;", "list;."},
      {"Data error.", "Data error."},           // '.' itself
      {"list,", "list,"},
      {"done!", "done!"},
      {"a (b)", "a (b)"},
      {"blank ", "blank "},
      {"line\r\n", "line\r\n"},
      {"dash-", "dash-"},                       // '-' is 0x2D, just below '.'
      {"name\xE9", "name\xE9."},                // a high byte counts as unsigned
      {std::string("nul\0", 4), std::string("nul\0", 4)},
  };
  for (const auto& row : rows) EXPECT_EQ(ErrorBoxText(row.message), row.shown) << row.message;
}

} // namespace
} // namespace vk0

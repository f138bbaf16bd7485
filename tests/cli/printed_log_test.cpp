#include "cli/printed_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vk0::cli {
namespace {

TEST(PrintedLog, PrintsEachCrLfLineWithANewlineWhateverTheAppendsCarry) {
  const struct {
    std::vector<std::string> appends;
    std::string printed;
  } rows[] = {
      {{}, ""},
      {{"\r\nConversion started\r\n", "Vk0 file: a.vk0\r\n"}, "\nConversion started\nVk0 file: a.vk0\n"},
      {{"Conversion ended\r\n\r\n"}, "Conversion ended\n\n"},
      {{"half", " line\r", "\nnext\r\n"}, "half line\nnext\n"},          // CR LF split over two appends
      {{"cr\r alone, lf\n alone\r\n"}, "cr\r alone, lf\n alone\n"},     // only CR LF ends a line
      {{"done\r\n", "unfinished"}, "done\nunfinished\n"},               // closed by Finish
  };
  for (const auto& row : rows) {
    TPrintedLog log;
    for (const auto& text : row.appends) log.AppendLog(text);
    log.Finish();
    EXPECT_EQ(log.Text(), row.printed);
  }
}

} // namespace
} // namespace vk0::cli

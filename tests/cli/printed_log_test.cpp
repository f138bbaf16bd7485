/*
 * Checks that text appended in arbitrary pieces comes out of the log's callback as whole lines
 * without their CR LF, and that Finish hands on an unended rest.
 */
#include "cli/printed_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vk0::cli {
namespace {

// An empty line counts as a line, so a leading CR LF gives "" first, but Finish adds none when the
// text ended in CR LF or nothing was appended.
TEST(PrintedLog, HandsOnEachCrLfLineWhateverTheAppendsCarry) {
  const struct {
    std::vector<std::string> appends;
    std::vector<std::string> lines;
  } rows[] = {
      {{}, {}},
      {{"\r\nConversion started\r\n", "Vk0 file: a.vk0\r\n"}, {"", "Conversion started", "Vk0 file: a.vk0"}},
      {{"Conversion ended\r\n\r\n"}, {"Conversion ended", ""}},
      {{"half", " line\r", "\nnext\r\n"}, {"half line", "next"}},   // CR LF split over two appends
      {{"cr\r alone, lf\n alone\r\n"}, {"cr\r alone, lf\n alone"}}, // only CR LF ends a line
      {{"done\r\n", "unfinished"}, {"done", "unfinished"}},         // closed by Finish
  };
  for (const auto& row : rows) {
    std::vector<std::string> lines;
    TPrintedLog log([&](std::string_view line) { lines.emplace_back(line); });
    for (const auto& text : row.appends) log.AppendLog(text);
    log.Finish();
    EXPECT_EQ(lines, row.lines);
  }
}

// Finish is not called here, so "first" can only come from within AppendLog, while "sec" must stay
// held.
TEST(PrintedLog, AWholeLineIsHandedOnBeforeTheNextAppend) {
  std::vector<std::string> lines;
  TPrintedLog log([&](std::string_view line) { lines.emplace_back(line); });
  log.AppendLog("first\r\n");
  EXPECT_EQ(lines, std::vector<std::string>{"first"});
  log.AppendLog("sec");
  EXPECT_EQ(lines.size(), 1u);
}

} // namespace
} // namespace vk0::cli

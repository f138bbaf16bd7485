/*
 * Runs TLineWriter against sinks that collect, measure or refuse what it hands over. Lines go in
 * either whole through Add or in place between BeginLine and EndLine, and the text is compared
 * only after Flush, when the buffered rest has reached the sink.
 */
#include "export/line_writer.h"

#include "io/memory_sink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace vk0 {
namespace {

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  TLineWriter writer(MemorySink(text));
  for (const auto& line : lines) writer.Add(line);
  writer.Flush();
  return text;
}

TEST(LineWriterTest, EveryLineEndsInCrLfAndKeepsItsBytes) {
  const struct {
    std::vector<std::string> lines;
    std::string text;
  } cases[] = {
      {{}, ""},
      {{""}, "\r\n"},
      {{"a", "", "b"}, "a\r\n\r\nb\r\n"},
      {{"caf\xE9 \xFF\x01", std::string("nul\0in", 6)}, "caf\xE9 \xFF\x01\r\n" + std::string("nul\0in", 6) + "\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(Lines(c.lines), c.text);
}

TEST(LineWriterTest, TextLargerThanItsBufferArrivesWholeAndInOrderInBoundedPieces) {
  std::string text;
  std::size_t largestPiece = 0;
  // The sink sees pieces of the writer's choosing, not lines, so it joins them and notes only the
  // largest.
  TLineWriter writer([&](const std::uint8_t* bytes, std::size_t count) {
    text.append(reinterpret_cast<const char*>(bytes), count);
    largestPiece = std::max(largestPiece, count);
  });
  std::string expected;
  for (int i = 0; i < 200000; ++i) {
    const std::string number = std::to_string(i);
    // Two of three numbers are written in place, so both ways of adding a line alternate on one
    // buffer and must keep their order.
    if (i % 3 == 0) {
      writer.Add(number);
    } else {
      char* out = writer.BeginLine(number.size());
      out = std::copy(number.begin(), number.end(), out);
      // EndLine takes the position just past the last byte written and adds the CR LF itself.
      writer.EndLine(out);
    }
    expected += number + "\r\n";
  }
  // Checked before the megabyte lines below, so the 256 KiB limit covers only runs of short lines.
  EXPECT_LE(largestPiece, 256u * 1024) << "the text is buffered whole";
  const std::string huge(3 * 1024 * 1024 + 7, 'h'); // longer than any buffer
  writer.Add(huge);
  writer.Add("after");
  const std::string wide(5 * 1024 * 1024, 'w'); // written in place, in room larger than the buffer
  char* out = writer.BeginLine(wide.size());
  writer.EndLine(std::copy(wide.begin(), wide.end(), out));
  // The parts make one line with a single line end; the empty one adds nothing.
  writer.Add({"par", "", "ts"});
  writer.Flush();
  expected += huge + "\r\nafter\r\n" + wide + "\r\nparts\r\n";
  EXPECT_EQ(text, expected);
}

TEST(LineWriterTest, TheSinksErrorPasses) {
  TLineWriter writer([](const std::uint8_t*, std::size_t) { throw std::runtime_error("sink full"); });
  // Short enough to stay in the buffer, so the sink is first called, and first throws, in Flush.
  writer.Add("buffered");
  EXPECT_THROW(writer.Flush(), std::runtime_error);
}

} // namespace
} // namespace vk0

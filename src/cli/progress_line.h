// The progress line a batch draws on a terminal's error stream: the count
// and name of the file being converted, rewritten in place for each file
// and wiped before anything else is printed.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>

namespace vk0::cli {

class TProgressLine {
public:
  // A disabled line writes nothing at all (a file or pipe, or one FILE).
  TProgressLine(std::ostream& stream, bool enabled, std::size_t total);

  // Draws "[number/total] name" over the line, name being the path's last
  // component.
  void Show(std::size_t number, const std::string& path);

  // Blanks the line and returns to its start, when something is drawn.
  void Clear();

private:
  // Writes the text from the line's start, blanking what is left of the
  // previous text, so that no terminal control sequence is needed.
  void Draw(const std::string& text);

  std::ostream& stream_;
  bool enabled_;
  std::size_t total_;
  std::size_t drawnWidth_ = 0;
};

} // namespace vk0::cli

// Text written with "\n" for its line ends, given the line end a stream
// prints: the programs' help and version texts are written once, with LF,
// and printed with the system's own line end.
#pragma once

#include <string>
#include <string_view>

namespace vk0 {

// The text with each "\n" replaced by lineEnd; every other byte as it is.
inline std::string WithLineEnds(std::string_view text, std::string_view lineEnd) {
  std::string lines;
  lines.reserve(text.size());
  for (const char c : text) {
    if (c == '\n')
      lines += lineEnd;
    else
      lines += c;
  }
  return lines;
}

} // namespace vk0

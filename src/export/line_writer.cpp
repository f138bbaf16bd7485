/*
 * Adds whole lines to the buffered sink: Put carries the text, an empty in-place line its CR LF.
 */
#include "export/line_writer.h"

#include <string>

namespace vk0 {

void TLineWriter::Add(std::string_view line) {
  bytes_.Put(line.data(), line.size());
  EndLine(BeginLine(0));
}

void TLineWriter::Add(std::initializer_list<std::string_view> parts) {
  std::string line;
  for (const std::string_view part : parts) line += part;
  Add(std::string_view(line));
}

} // namespace vk0

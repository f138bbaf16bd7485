#include "cli/printed_log.h"

#include <cstddef>
#include <string_view>

namespace vk0::cli {

void TPrintedLog::AppendLog(const std::string& text) {
  unfinished_ += text;
  const std::string_view pending = unfinished_;
  std::size_t lineStart = 0;
  for (std::size_t lineEnd; (lineEnd = pending.find("\r\n", lineStart)) != std::string_view::npos;
       lineStart = lineEnd + 2) {
    text_.append(pending.substr(lineStart, lineEnd - lineStart));
    text_ += '\n';
  }
  unfinished_.erase(0, lineStart);
}

void TPrintedLog::Finish() {
  if (unfinished_.empty()) return;
  text_ += unfinished_;
  text_ += '\n';
  unfinished_.clear();
}

} // namespace vk0::cli

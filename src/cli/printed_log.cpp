#include "cli/printed_log.h"

#include <cstddef>

namespace vk0::cli {

void TPrintedLog::AppendLog(const std::string& text) {
  // The usual append is one whole line: no copy is made of it then.
  std::string_view pending = text;
  if (!unfinished_.empty()) {
    unfinished_ += text;
    pending = unfinished_;
  }
  std::size_t lineStart = 0;
  for (std::size_t lineEnd; (lineEnd = pending.find("\r\n", lineStart)) != std::string_view::npos;
       lineStart = lineEnd + 2)
    sink_(pending.substr(lineStart, lineEnd - lineStart));
  std::string rest(pending.substr(lineStart));
  unfinished_ = std::move(rest);
}

void TPrintedLog::Finish() {
  if (unfinished_.empty()) return;
  sink_(unfinished_);
  unfinished_.clear();
}

} // namespace vk0::cli

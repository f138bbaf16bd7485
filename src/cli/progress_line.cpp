/*
 * Rewrites one line in place with carriage returns and spaces; drawnWidth_ carries the length of
 * the last text to the next draw, which blanks what would stick out.
 */
#include "cli/progress_line.h"

#include "cli/shown_text.h"
#include "os/folders.h"

namespace vk0::cli {

TProgressLine::TProgressLine(std::ostream& stream, bool enabled, std::size_t total)
    : stream_(stream), enabled_(enabled), total_(total) {}

void TProgressLine::Show(std::size_t number, const std::string& path) {
  if (!enabled_) return;
  std::string name = FileNameOf(path);
  if (name.empty()) name = path;
  std::string text = "[";
  text += std::to_string(number);
  text += '/';
  text += std::to_string(total_);
  text += "] ";
  text += EscapeControlBytes(name); // a terminal would obey the name's control bytes
  Draw(text);
}

void TProgressLine::Clear() {
  if (!enabled_ || drawnWidth_ == 0) return;
  // Drawing an empty text also sets drawnWidth_ to 0, so a second Clear writes nothing.
  Draw({});
  stream_ << '\r';
  stream_.flush();
}

void TProgressLine::Draw(const std::string& text) {
  std::string line = "\r";
  line += text;
  // After 12 bytes, a text of 8 gets 4 spaces.
  if (text.size() < drawnWidth_) line.append(drawnWidth_ - text.size(), ' ');
  stream_ << line;
  stream_.flush();
  drawnWidth_ = text.size();
}

} // namespace vk0::cli

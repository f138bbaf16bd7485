// The conversion log: one growing text that a run appends to and never
// rewrites. Each front end implements AppendLog its own way: the window
// shows the whole text in its memo, the command line prints it.
#pragma once

#include <string>

namespace vk0 {

class TConversionLog {
public:
  virtual ~TConversionLog() = default;
  // Appends the text as it stands; a log line is its text and CR LF. A run
  // calls it once per line with the CR LF included; its first call also
  // carries the empty line before "Conversion started", and its last the
  // empty line after "Conversion ended". So the log's text is exactly the
  // concatenation of the texts appended.
  virtual void AppendLog(const std::string& text) = 0;
};

} // namespace vk0

// The conversion log: one growing text that a run appends to and never
// rewrites. Each front end implements AppendLog its own way: the window
// shows the whole text in its memo, the command line prints it.
#pragma once

#include <string>

namespace vk0 {

class TConversionLog {
public:
  virtual ~TConversionLog() = default;
  // Appends the text as it stands; a log line is its text and CR LF.
  virtual void AppendLog(const std::string& text) = 0;
};

} // namespace vk0

// The conversion log of the command line: the run's CR LF lines handed on
// one by one as they complete, so that nothing of the log is kept.
#pragma once

#include "conversion/conversion_log.h"

#include <functional>
#include <string>
#include <string_view>

namespace vk0::cli {

class TPrintedLog : public TConversionLog {
public:
  // Receives each line's text without its CR LF.
  using TLineSink = std::function<void(std::string_view line)>;
  explicit TPrintedLog(TLineSink sink) : sink_(std::move(sink)) {}

  // Complete lines go to the sink as they arrive; a CR LF split over two
  // appends still ends one line. Only an unfinished line is held back.
  void AppendLog(const std::string& text) override;

  // Hands on an unfinished last line, as if it had ended.
  void Finish();

private:
  TLineSink sink_;
  std::string unfinished_;
};

} // namespace vk0::cli

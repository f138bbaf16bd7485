// The conversion log of the command line: the run's CR LF lines collected
// as text for a terminal or a file, each line ending in "\n" instead.
#pragma once

#include "conversion/conversion_log.h"

#include <string>

namespace vk0::cli {

class TPrintedLog : public TConversionLog {
public:
  // Complete lines are moved to Text() as they arrive; a CR LF split over
  // two appends still ends one line.
  void AppendLog(const std::string& text) override;

  // Ends an unfinished last line, so that Text() holds whole lines only.
  void Finish();

  const std::string& Text() const { return text_; }

private:
  std::string text_;
  std::string unfinished_;
};

} // namespace vk0::cli

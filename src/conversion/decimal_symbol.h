// The decimal symbol a front end's conversion runs write the log's figures
// with: the user's own at first, and "." for good once a run has got as far
// as writing its files. Each front end keeps one for all its runs.
#pragma once

#include "text/number_text.h"

namespace vk0 {

class TDecimalSymbol {
public:
  // Starts with symbol, the user's as ReadUserDecimalSymbol gives it.
  explicit TDecimalSymbol(char symbol) : symbol_(symbol) {}

  // The symbol the next run's "Scale: (" line is written with.
  char ForLog() const { return symbol_; }

  // A run starts writing its files, whether or not they are then saved:
  // every later run logs with the files' symbol.
  void WritingFiles() { symbol_ = kFileDecimalPoint; }

private:
  char symbol_;
};

} // namespace vk0

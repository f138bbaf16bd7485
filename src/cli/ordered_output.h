// What a batch prints while its runs overlap: each run's log lines whole
// and in input order, never mixed with another run's, and each warning and
// failure on the error stream at its run's place. The earliest unfinished run prints
// straight through; a later run's lines are held until it is the earliest.
// One budget bounds the lines held for all runs together: a run whose line
// would take them past it waits for its turn.
#pragma once

#include "cli/progress_line.h"

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace vk0::cli {

struct TOutputSettings {
  bool EscapeOut = false;           // stdout is a terminal: control bytes of the log spelled out
  bool EscapeErr = false;           // stderr is a terminal: the same for the failures
  bool ShowProgress = false;        // a progress line on stderr
  std::size_t HeldLogCap = 4 << 20; // bytes of log held for all runs together that are not the earliest
  std::string_view ProgramName;     // the start of each line about a run on stderr
};

class TOrderedOutput {
public:
  // models: every run's model path, in input order.
  TOrderedOutput(std::ostream& out, std::ostream& err, const std::vector<std::string>& models,
                 const TOutputSettings& settings);

  // One log line of a run, without its line end; called on the run's thread.
  void PrintLine(std::size_t run, std::string_view line);

  // A warning of a run, printed on the error stream when the run ends,
  // before its failure if it has one; called on the run's thread.
  void Warn(std::size_t run, const std::string& warning);

  // The run has ended, with the shown text of the error that ended it
  // (ShownErrorText), if any.
  void EndRun(std::size_t run, const std::optional<std::string>& failure);

  // After the last run: wipes the progress line and flushes both streams.
  void Close();

  std::size_t FailedCount() const { return failed_; }

private:
  struct TRunOutput {
    std::string Held;
    bool Ended = false;
    std::vector<std::string> Warnings;
    std::optional<std::string> Failure;
  };

  void Print(std::string_view line);
  // "PROGRAM: FILE: TEXT" on the error stream.
  void PrintAboutRun(std::size_t run, const std::string& text);
  // Prints what the earliest runs left, moving on past each ended one.
  void MoveOn();
  void ShowProgress();

  std::ostream& out_;
  std::ostream& err_;
  const std::vector<std::string>& models_;
  TOutputSettings settings_;
  TProgressLine progress_;
  std::vector<TRunOutput> runs_;
  std::size_t earliest_ = 0;  // the earliest run whose end is not yet printed
  std::size_t heldBytes_ = 0; // the lines held for all runs, never more than the cap
  std::size_t ended_ = 0, failed_ = 0;
  std::mutex mutex_;
  std::condition_variable turn_;
};

} // namespace vk0::cli

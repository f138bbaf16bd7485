#include "cli/ordered_output.h"

#include "cli/shown_text.h"

namespace vk0::cli {

TOrderedOutput::TOrderedOutput(std::ostream& out, std::ostream& err, const std::vector<std::string>& models,
                               const TOutputSettings& settings)
    : out_(out), err_(err), models_(models), settings_(settings), progress_(err, settings.ShowProgress, models.size()),
      runs_(models.size()) {
  ShowProgress();
}

void TOrderedOutput::PrintLine(std::size_t run, std::string_view line) {
  std::unique_lock lock(mutex_);
  if (run != earliest_) {
    std::string text = settings_.EscapeOut ? EscapeControlBytes(line) : std::string(line);
    text += kPrintedLineEnd;
    if (heldBytes_ + text.size() <= settings_.HeldLogCap) {
      runs_[run].Held += text;
      heldBytes_ += text.size();
      return;
    }
    // A line past the cap waits until its run is the earliest, by when the
    // run's held lines are printed. The earliest run never waits, and so
    // the runs always move on.
    turn_.wait(lock, [&] { return run == earliest_; });
  }
  Print(line);
}

void TOrderedOutput::Warn(std::size_t run, const std::string& warning) {
  std::lock_guard lock(mutex_);
  runs_[run].Warnings.push_back(warning);
}

void TOrderedOutput::EndRun(std::size_t run, const std::optional<std::string>& failure) {
  std::lock_guard lock(mutex_);
  runs_[run].Ended = true;
  runs_[run].Failure = failure;
  ++ended_;
  if (failure) ++failed_;
  if (run == earliest_) {
    out_.flush(); // a run's log reaches the stream by its end at the latest
    MoveOn();
  } else {
    ShowProgress();
  }
}

void TOrderedOutput::Close() {
  std::lock_guard lock(mutex_);
  progress_.Clear();
  out_.flush();
  err_.flush();
}

void TOrderedOutput::Print(std::string_view line) {
  progress_.Clear();
  if (settings_.EscapeOut) {
    out_ << EscapeControlBytes(line) << kPrintedLineEnd << std::flush;
  } else {
    out_ << line << kPrintedLineEnd;
  }
}

void TOrderedOutput::PrintAboutRun(std::size_t run, const std::string& about) {
  progress_.Clear();
  out_.flush(); // the log before the line, also when both go to one terminal
  std::string text = std::string(settings_.ProgramName) + ": " + QuotedIfMultiline(models_[run]) + ": " + about;
  if (settings_.EscapeErr) text = EscapeControlBytes(text);
  // One write for the whole line, so that the lines of several programs
  // sharing one error stream (xargs -P, GNU parallel) never mix.
  text += kPrintedLineEnd;
  err_ << text << std::flush;
}

void TOrderedOutput::MoveOn() {
  while (earliest_ < runs_.size()) {
    TRunOutput& run = runs_[earliest_];
    if (!run.Held.empty()) {
      progress_.Clear();
      out_ << run.Held;
      heldBytes_ -= run.Held.size();
      std::string().swap(run.Held);
    }
    if (!run.Ended) break;
    for (const std::string& warning : run.Warnings) PrintAboutRun(earliest_, warning);
    if (run.Failure) PrintAboutRun(earliest_, *run.Failure);
    ++earliest_;
  }
  out_.flush();
  turn_.notify_all();
  ShowProgress();
}

void TOrderedOutput::ShowProgress() {
  if (earliest_ < runs_.size()) progress_.Show(ended_ + 1, models_[earliest_]);
}

} // namespace vk0::cli

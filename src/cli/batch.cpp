#include "cli/batch.h"

#include "cli/output_collisions.h"
#include "cli/printed_log.h"
#include "cli/shown_text.h"
#include "cli/target_path.h"
#include "errors/error_text.h"

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

namespace vk0::cli {
namespace {

// Hands out the runs in input order, each with the decimal symbol it
// starts with: the one it would have if the runs went one after another.
// That symbol is all the runs share: the first run logs with the symbol the
// batch starts with, and a run that gets as far as writing files leaves "."
// to every run after it. While the symbol is not "." and no run has yet
// been seen to set ".", the next run can only know its symbol once every
// earlier run has ended, so runs start one at a time until then (usually
// only the first run); a run started with the batch's first symbol has set
// "." exactly when it ends with ".". From then on every run starts with "."
// and they overlap.
class TRunQueue {
public:
  TRunQueue(const std::vector<std::size_t>& earlierRun, TDecimalSymbol first)
      : earlierRun_(earlierRun), ended_(earlierRun.size(), false), symbol_(first) {}

  struct TStart {
    std::size_t Run;
    TDecimalSymbol Symbol;
  };

  // The next run, or nothing when all have been handed out. Waits while
  // the next run's symbol cannot be known yet, and while an earlier run of
  // the same model is still writing its files.
  std::optional<TStart> Next() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return next_ >= ended_.size() || MayStart(next_); });
    if (next_ >= ended_.size()) return std::nullopt;
    return TStart{next_++, symbol_};
  }

  void Ended(std::size_t run, const TDecimalSymbol& symbolAtEnd) {
    std::lock_guard lock(mutex_);
    ended_[run] = true;
    while (firstRunning_ < ended_.size() && ended_[firstRunning_]) ++firstRunning_;
    if (symbolAtEnd.ForLog() == kFileDecimalPoint) symbol_.WritingFiles();
    changed_.notify_all();
  }

  TDecimalSymbol SymbolAfterAll() const { return symbol_; }

private:
  bool MayStart(std::size_t run) const {
    const bool symbolKnown = symbol_.ForLog() == kFileDecimalPoint || firstRunning_ == run;
    return symbolKnown && (earlierRun_[run] == kNoEarlierRun || ended_[earlierRun_[run]]);
  }

  const std::vector<std::size_t>& earlierRun_;
  std::vector<bool> ended_;
  TDecimalSymbol symbol_; // the next run's, as far as the ended runs tell
  std::size_t next_ = 0, firstRunning_ = 0;
  std::mutex mutex_;
  std::condition_variable changed_;
};

// One conversion run; the shown text of the error that ended it, if any.
std::optional<std::string> ConvertOne(const TProgram& program, const TModelEntry& model,
                                      const TCommandLineOptions& options, TDecimalSymbol& symbol, TConversionLog& log,
                                      const TRunWarning& warn) {
  try {
    const std::string target = TargetPathFor(program, model.Path, options, model.Subfolder);
    MakeMirroredFolder(options, model.Subfolder);
    program.Run(model.Path, target, log, symbol, options, warn);
    return std::nullopt;
  } catch (...) {
    return ShownErrorText(std::current_exception());
  }
}

void RunUntilDone(const TProgram& program, TRunQueue& queue, const std::vector<TModelEntry>& models,
                  const TCommandLineOptions& options, TOrderedOutput& output) {
  while (const auto start = queue.Next()) {
    const std::size_t run = start->Run;
    TDecimalSymbol symbol = start->Symbol;
    TPrintedLog log([&](std::string_view line) {
      if (!options.Quiet) output.PrintLine(run, line);
    });
    const auto failure = ConvertOne(program, models[run], options, symbol, log,
                                    [&](const std::string& warning) { output.Warn(run, OnOneLine(warning)); });
    log.Finish();
    queue.Ended(run, symbol);
    output.EndRun(run, failure);
  }
}

} // namespace

void RunBatch(const TProgram& program, const std::vector<TModelEntry>& models,
              const std::vector<std::size_t>& earlierRun, const TCommandLineOptions& options, unsigned jobs,
              TDecimalSymbol& symbol, TOrderedOutput& output) {
  TRunQueue queue(earlierRun, symbol);
  const std::size_t helpers = std::min<std::size_t>(jobs, models.size()) - (models.empty() ? 0 : 1);
  std::vector<std::thread> threads;
  try {
    for (std::size_t i = 0; i < helpers; ++i)
      threads.emplace_back([&] { RunUntilDone(program, queue, models, options, output); });
  } catch (const std::system_error&) {
    // The system gives no more threads: the ones there are do all the runs.
  }
  RunUntilDone(program, queue, models, options, output);
  for (auto& thread : threads) thread.join();
  symbol = queue.SymbolAfterAll();
}

} // namespace vk0::cli

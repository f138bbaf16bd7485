#include "cli/batch.h"

#include "cli/output_collisions.h"
#include "cli/printed_log.h"
#include "cli/shown_text.h"
#include "cli/target_path.h"
#include "conversion/convert_model.h"
#include "errors/error_text.h"
#include "text/number_text.h"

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
// starts with.
class TRunQueue {
public:
  TRunQueue(const std::vector<std::size_t>& earlierRun, char localeSymbol)
      : earlierRun_(earlierRun), ended_(earlierRun.size(), false), localeSymbol_(localeSymbol),
        dotIsSet_(localeSymbol == '.') {}

  struct TStart {
    std::size_t Run;
    char Symbol;
  };

  // The next run, or nothing when all have been handed out. Waits while
  // the next run's symbol cannot be known yet, and while an earlier run of
  // the same model is still writing its files.
  std::optional<TStart> Next() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return next_ >= ended_.size() || MayStart(next_); });
    if (next_ >= ended_.size()) return std::nullopt;
    return TStart{next_++, dotIsSet_ ? '.' : localeSymbol_};
  }

  void Ended(std::size_t run, char symbolAtEnd) {
    std::lock_guard lock(mutex_);
    ended_[run] = true;
    while (firstRunning_ < ended_.size() && ended_[firstRunning_]) ++firstRunning_;
    if (symbolAtEnd == '.') dotIsSet_ = true;
    changed_.notify_all();
  }

  char SymbolAfterAll() const { return dotIsSet_ ? '.' : localeSymbol_; }

private:
  bool MayStart(std::size_t run) const {
    const bool symbolKnown = dotIsSet_ || firstRunning_ == run;
    return symbolKnown && (earlierRun_[run] == kNoEarlierRun || ended_[earlierRun_[run]]);
  }

  const std::vector<std::size_t>& earlierRun_;
  std::vector<bool> ended_;
  const char localeSymbol_;
  bool dotIsSet_;
  std::size_t next_ = 0, firstRunning_ = 0;
  std::mutex mutex_;
  std::condition_variable changed_;
};

// One conversion run; the shown text of the error that ended it, if any.
std::optional<std::string> ConvertOne(const TModelEntry& model, const TCommandLineOptions& options,
                                      TConversionLog& log, const std::function<void(const std::string&)>& warn) {
  try {
    const std::string target = TargetPathFor(model.Path, options, model.Subfolder);
    MakeMirroredFolder(options, model.Subfolder);
    ConvertModel(model.Path, target, log, {options.Format, options.NameLibraryInMesh, warn});
    return std::nullopt;
  } catch (...) {
    return ShownErrorText(std::current_exception());
  }
}

void RunUntilDone(TRunQueue& queue, const std::vector<TModelEntry>& models, const TCommandLineOptions& options,
                  TOrderedOutput& output) {
  while (const auto start = queue.Next()) {
    const std::size_t run = start->Run;
    DecimalPoint = start->Symbol;
    TPrintedLog log([&](std::string_view line) {
      if (!options.Quiet) output.PrintLine(run, line);
    });
    const auto failure =
        ConvertOne(models[run], options, log, [&](const std::string& warning) { output.Warn(run, OnOneLine(warning)); });
    log.Finish();
    queue.Ended(run, DecimalPoint);
    output.EndRun(run, failure);
  }
}

} // namespace

void RunBatch(const std::vector<TModelEntry>& models, const std::vector<std::size_t>& earlierRun,
              const TCommandLineOptions& options, unsigned jobs, TOrderedOutput& output) {
  TRunQueue queue(earlierRun, DecimalPoint);
  const std::size_t helpers = std::min<std::size_t>(jobs, models.size()) - (models.empty() ? 0 : 1);
  std::vector<std::thread> threads;
  try {
    for (std::size_t i = 0; i < helpers; ++i)
      threads.emplace_back([&] { RunUntilDone(queue, models, options, output); });
  } catch (const std::system_error&) {
    // The system gives no more threads: the ones there are do all the runs.
  }
  RunUntilDone(queue, models, options, output);
  for (auto& thread : threads) thread.join();
  DecimalPoint = queue.SymbolAfterAll();
}

} // namespace vk0::cli

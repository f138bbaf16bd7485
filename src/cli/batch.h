// Running a batch's conversions, up to a given number at once: the calling
// thread and a few more each take the next run in input order until none
// is left, with the same logs and files as running them one after another. The one thing runs share is the decimal symbol's history: a
// process's first run writes its "Scale: (" line with the locale's symbol,
// and every run that gets as far as writing files sets the symbol to "."
// for all that follow.
#pragma once

#include "cli/model_list.h"
#include "cli/options.h"
#include "cli/ordered_output.h"

#include <cstddef>
#include <vector>

namespace vk0::cli {

// Converts every model in order of start, reporting through output. jobs
// of 1 runs everything on the calling thread. The calling thread's
// DecimalPoint is the symbol the first run starts with, and afterwards is
// what it would be after running the batch there one by one.
//
// Each run starts with the symbol it would have in that serial order. While
// the locale's symbol is not "." and no run has yet been seen to set ".",
// the next run can only know its symbol once every earlier run has ended,
// so runs start one at a time until then (usually only the first run); a
// run started with the locale's symbol has set "." exactly when it ends
// with ".". From then on every run starts with "." and they overlap.
//
// A model named more than once writes the same files each time: such a run
// starts only after the one before it has ended (earlierRun, as
// RefuseCollidingOutputs gives it).
void RunBatch(const std::vector<TModelEntry>& models, const std::vector<std::size_t>& earlierRun,
              const TCommandLineOptions& options, unsigned jobs, TOrderedOutput& output);

} // namespace vk0::cli

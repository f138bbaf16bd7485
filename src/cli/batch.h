// Running a batch's conversions, up to a given number at once: the calling
// thread and a few more each take the next run in input order until none
// is left, with the same logs and files as running them one after another.
#pragma once

#include "cli/model_list.h"
#include "cli/options.h"
#include "cli/ordered_output.h"
#include "cli/program.h"
#include "conversion/decimal_symbol.h"

#include <cstddef>
#include <vector>

namespace vk0::cli {

// Runs the program's one-file run on every model in order of start,
// reporting through output. jobs
// of 1 runs everything on the calling thread. symbol is what the first run
// starts with, and afterwards what running the batch one by one leaves it
// at.
//
// A model named more than once writes the same files each time: such a run
// starts only after the one before it has ended (earlierRun, as
// RefuseCollidingOutputs gives it).
void RunBatch(const TProgram& program, const std::vector<TModelEntry>& models,
              const std::vector<std::size_t>& earlierRun, const TCommandLineOptions& options, unsigned jobs,
              TDecimalSymbol& symbol, TOrderedOutput& output);

} // namespace vk0::cli

// What makes one command-line program of this family itself: its name,
// its option rows and the help assembled from them, the checks of its own
// options, the files it takes when a folder is walked, how a FILE's output
// is named and what one run of a FILE does. The batch, the common options
// and their checks, and its output are the same for all.
#pragma once

#include "cli/option_row.h"
#include "cli/options.h"
#include "cli/output_collisions.h"
#include "conversion/conversion_log.h"
#include "conversion/decimal_symbol.h"

#include <any>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vk0::cli {

// Receives each warning line of a run, on one line, before the program's
// name and the FILE are put in front of it.
using TRunWarning = std::function<void(const std::string& warning)>;

struct TProgram {
  std::string_view Name;           // "vk0obj": the start of every diagnostic line
  std::vector<TOptionRow> Options; // every option it reads, in the order of its help
  // --help, with "\n" line ends: the opening, the rows' entries and the
  // closing, which starts with its own blank line (HelpText assembles it).
  std::string_view HelpOpening, HelpClosing;
  // What its summary line calls the runs that succeeded ("3 converted, 1 failed").
  std::string_view DoneWord;
  // The file-name endings (lower case, dot included) that -r takes
  // beneath a folder, compared in any case.
  std::vector<std::string_view> WalkedExtensions;
  // What its own options hold before any is read (TCommandLineOptions::Own).
  std::any OwnOptions;
  // What it settles from the whole command line before the common checks
  // (raising EUsageError), and its own checks after them; none when unset.
  std::function<void(TCommandLineOptions& options)> Settle;
  std::function<void(const TCommandLineOptions& options)> Check;
  // The output named after a FILE's path (beside it) or its file name
  // (in a -d folder); raises EArgumentError when none can be made.
  std::function<std::string(const std::string& path, const TCommandLineOptions& options)> DefaultTarget;
  // What a run of FILE reads besides it, for the check that no output
  // replaces it; none when unset.
  std::function<std::vector<std::string>(const std::string& path)> Inputs;
  // Every file a run writes for a target path.
  std::function<std::vector<std::string>(const std::string& target, const TCommandLineOptions& options)> Outputs;
  // What the whole call's runs share, set once its outputs are planned and
  // checked, before any run starts; nothing when unset.
  std::function<void(const std::vector<TPlannedOutputs>& planned, TCommandLineOptions& options)> PrepareRuns;
  // One run: FILE to target, logging its stages; raises its failure.
  std::function<void(const std::string& path, const std::string& target, TConversionLog& log, TDecimalSymbol& symbol,
                     const TCommandLineOptions& options, const TRunWarning& warn)>
      Run;
};

} // namespace vk0::cli

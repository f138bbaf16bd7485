// What makes one command-line program of this family itself: its name and
// help, the files it takes when a folder is walked, the options it has
// beyond the common ones, how a FILE's output is named and what one run of
// a FILE does. The batch, its checks and its output are the same for all.
#pragma once

#include "cli/options.h"
#include "conversion/conversion_log.h"
#include "conversion/decimal_symbol.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vk0::cli {

// Receives each warning line of a run, on one line, before the program's
// name and the FILE are put in front of it.
using TRunWarning = std::function<void(const std::string& warning)>;

struct TProgram {
  std::string_view Name;     // "vk0obj": the start of every diagnostic line
  std::string_view HelpText; // --help, with "\n" line ends
  // The file-name endings (lower case, dot included) that -r takes
  // beneath a folder, compared in any case.
  std::vector<std::string_view> WalkedExtensions;
  bool HasOutputFormat = false; // --format and --mtllib are options
  // The output named after a FILE's path (beside it) or its file name
  // (in a -d folder); raises EArgumentError when none can be made.
  std::function<std::string(const std::string& path, const TCommandLineOptions& options)> DefaultTarget;
  // What a run of FILE reads besides it, for the check that no output
  // replaces it; none when unset.
  std::function<std::vector<std::string>(const std::string& path)> Inputs;
  // Every file a run writes for a target path.
  std::function<std::vector<std::string>(const std::string& target, const TCommandLineOptions& options)> Outputs;
  // One run: FILE to target, logging its stages; raises its failure.
  std::function<void(const std::string& path, const std::string& target, TConversionLog& log, TDecimalSymbol& symbol,
                     const TCommandLineOptions& options, const TRunWarning& warn)>
      Run;
};

} // namespace vk0::cli

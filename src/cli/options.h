// The command line of one program of this family read into what it asks
// for: the model files in order, where their outputs go, how many run at
// once, whether the log is printed, or a request for help or the version,
// and beside these what the program's own options ask for. A command line
// that makes no sense raises.
#pragma once

#include "errors/usage_errors.h"

#include <any>
#include <optional>
#include <string>
#include <vector>

namespace vk0::cli {

struct TProgram;

enum class TAction { Convert, ShowHelp, ShowVersion };

struct TCommandLineOptions {
  TAction Action = TAction::Convert;
  std::vector<std::string> Files;     // the model files, in the order given
  std::optional<std::string> Target;  // -o: the one file's output path
  std::optional<std::string> OutDir;  // -d: the folder every output goes into
  bool Quiet = false;                 // -q: no log on stdout
  bool Recursive = false;             // -r: a folder stands for the FILEs beneath it
  std::optional<unsigned> Jobs;       // -j: conversions at once; unset: one per usable processor
  std::vector<std::string> FilesFrom; // --files-from: lists of more FILEs, "-" for stdin, in order
  bool NulSeparated = false;          // -0: that list's names end in NUL, not a line break
  // What the program's own options ask for, in the type of the program's
  // OwnOptions (OwnOptionsOf reaches it).
  std::any Own;
};

// The program's own options as its type; raises std::bad_any_cast when
// they are another program's.
template <typename TOwn> TOwn& OwnOptionsOf(TCommandLineOptions& options) { return std::any_cast<TOwn&>(options.Own); }
template <typename TOwn> const TOwn& OwnOptionsOf(const TCommandLineOptions& options) {
  return std::any_cast<const TOwn&>(options.Own);
}

// Reads the arguments after the program's name by the program's option
// rows. Options may stand anywhere before "--"; "-oTARGET",
// "--out-dir=DIR" and bundled flags ("-qd DIR") are accepted. Help or
// version wins as soon as it is met. Raises EUsageError for an option the
// program has no row for, a missing or empty option value, a job count
// that is not a whole number from 1 up, and what the program's Settle
// raises; then for no FILE and no list, -o with more than one FILE, -o
// with -d, -r or a list, -0 without a list; then what its Check raises.
TCommandLineOptions ParseCommandLine(const TProgram& program, const std::vector<std::string>& args);

} // namespace vk0::cli

// The command line of vk0obj read into what it asks for: the model files in
// order, where their outputs go, whether the log is printed, or a request
// for help or the version. A command line that makes no sense raises.
#pragma once

#include "errors/errors.h"

#include <optional>
#include <string>
#include <vector>

namespace vk0::cli {

// A command line that cannot be followed; the message names the fault.
class EUsageError : public Exception {
public:
  using Exception::Exception;
};

enum class TAction { Convert, ShowHelp, ShowVersion };

struct TCommandLineOptions {
  TAction Action = TAction::Convert;
  std::vector<std::string> Files;   // the model files, in the order given
  std::optional<std::string> Target; // -o: the one file's OBJ path
  std::optional<std::string> OutDir; // -d: the folder every OBJ goes into
  bool Quiet = false;                // -q: no log on stdout
};

// Reads the arguments after the program's name. Options may stand anywhere
// before "--"; "-oTARGET", "--out-dir=DIR" and bundled flags ("-qd DIR")
// are accepted. Help or version wins as soon as it is met. Raises
// EUsageError for an unknown option, a missing or empty option value, no
// FILE, -o with more than one FILE, and -o together with -d.
TCommandLineOptions ParseCommandLine(const std::vector<std::string>& args);

} // namespace vk0::cli

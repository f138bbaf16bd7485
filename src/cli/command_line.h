// The command-line converter vk0obj: converts each model file named on the
// command line in one process, prints every run's log, reports failed runs
// on the error stream and sums them up in the exit status.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace vk0::cli {

constexpr int kExitConverted = 0;  // every file was converted (or help/version)
constexpr int kExitSomeFailed = 1; // at least one run failed
constexpr int kExitUsage = 2;      // the command line could not be followed

// Runs vk0obj with the arguments after the program's name. The log goes to
// out, the failures and usage errors to err, and with more than one FILE a
// progress line too when err is shown on a terminal.
int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   bool errIsTerminal);

} // namespace vk0::cli

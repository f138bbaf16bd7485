// A command-line program of this family (vk0obj, vk0pack): runs its one-file
// conversion on each FILE named on the command line, in a list or beneath a
// folder, up to several at once, prints every run's log in order, reports
// failed runs on the error stream and sums them up in the exit status.
#pragma once

#include "cli/program.h"

#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace vk0::cli {

constexpr int kExitConverted = 0;  // every file was converted (or help/version)
constexpr int kExitSomeFailed = 1; // at least one run failed
constexpr int kExitUsage = 2;      // the command line could not be followed; nothing was converted

// The standard streams as the program sees them.
struct TConsole {
  std::istream& In; // a list given as "-"
  std::ostream& Out;
  std::ostream& Err;
  bool OutIsTerminal = false;
  bool ErrIsTerminal = false;
  bool InIsClosed = false; // the process started without standard input: a list "-" cannot be read
};

// Runs the program with the arguments after its name. The log goes to
// out, the failures and usage errors to err, and with more than one FILE a
// progress line and a closing summary too when err is shown on a terminal.
// What either stream shows on a terminal has its control bytes spelled out.
int RunCommandLine(const TProgram& program, const std::vector<std::string>& args, const TConsole& console);

} // namespace vk0::cli

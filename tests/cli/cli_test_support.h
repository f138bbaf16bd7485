// What the command-line tests share: a small good model with the log its
// run prints, vk0obj's options as its command line starts them, and
// running vk0obj in-process or as the real program, with its streams
// captured.
#pragma once

#include "cli/options.h"
#include "support/child_process.h"
#include "support/model_builder.h"
#include "support/test_helpers.h"

#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace vk0::test {

// One material "hull" over one triangle, scale 1: a file that converts.
std::string GoodModel();
// A file whose index pack is not a zlib stream: it fails with "Data error".
std::string DamagedModel();
// The good model with another scale, and its log with the scale written as given.
std::string GoodModelScaled(float x, float y, float z);
std::string GoodRunLogScaled(const std::string& path, const std::string& scaleText);

// The exact stdout text of a good model's run, and of a damaged one's up to
// its failure, for the path as given on the command line.
std::string GoodRunLog(const std::string& path);
std::string DamagedRunLog(const std::string& path);

// vk0obj's options before any argument is read: its own options unset.
vk0::cli::TCommandLineOptions Vk0objOptions();

struct TRunResult {
  int status;
  std::string out, err;
};

// vk0obj's RunCommandLine with nothing on standard input, out no
// terminal and err one as errIsTerminal says.
int RunVk0obj(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool errIsTerminal);

// RunVk0obj with string streams. What the
// streams got is returned with LF line ends on every system.
TRunResult RunInProcess(const std::vector<std::string>& args, bool errIsTerminal = false);
// The same with standard input holding the text, and either stream a terminal.
TRunResult RunWithConsole(const std::vector<std::string>& args, const std::string& input, bool outIsTerminal = false,
                          bool errIsTerminal = false);

// The real vk0obj, built beside these tests: its path, for tests that start
// it through another program, and the program run or started with the
// arguments. RunProgram's streams read as RunInProcess's, with LF line
// ends on every system; a started child's are as the program wrote them.
extern const std::string kProgramPath;
TRunResult RunProgram(const std::vector<std::string>& args, const TChildOptions& options = {});
TChild StartProgram(const std::vector<std::string>& args, const TChildOptions& options = {});

// The error stream without its closing summary line, which must say
// "N converted, M failed" as counts gives it (its time varies); when the
// line is not there, the stream with a note that says so.
std::string WithoutSummary(const std::string& err, const std::string& counts);

} // namespace vk0::test

#include "cli/command_line.h"

#include "cli/options.h"
#include "cli/printed_log.h"
#include "cli/progress_line.h"
#include "cli/target_path.h"
#include "conversion/convert_model.h"
#include "conversion/error_text.h"
#include "errors/errors.h"

#include <exception>
#include <new>
#include <optional>

namespace vk0::cli {
namespace {

constexpr const char* kProgramName = "vk0obj";

constexpr const char* kHelpText =
    "Usage: vk0obj [OPTION]... FILE...\n"
    "Convert each model FILE (.vk0) into a Wavefront OBJ mesh, with its MTL\n"
    "material library beside it. The OBJ path is FILE with its last three\n"
    "characters replaced by \"obj\"; the library's has \"mtl\" in their place.\n"
    "\n"
    "  -o, --output TARGET  write the OBJ mesh to TARGET (only with one FILE)\n"
    "  -d, --out-dir DIR    write into the existing folder DIR, each OBJ named\n"
    "                       after its FILE's name\n"
    "  -q, --quiet          print no conversion log\n"
    "  -h, --help           show this help and exit\n"
    "      --version        show the version and exit\n"
    "  --                   end of options: every later argument is a FILE\n"
    "\n"
    "Each FILE's conversion log is printed on standard output. A conversion\n"
    "that fails is reported on standard error and the next FILE follows.\n"
    "\n"
    "Exit status: 0 when every FILE was converted, 1 when any conversion\n"
    "failed, 2 when the command line was wrong.\n";

// One conversion run; the message of the error that ended it, if any.
std::optional<std::string> ConvertOne(const std::string& modelPath, const TCommandLineOptions& options,
                                      TConversionLog& log) {
  try {
    ConvertModel(modelPath, TargetPathFor(modelPath, options), log);
    return std::nullopt;
  } catch (const std::bad_alloc&) {
    return EOutOfMemory().what();
  } catch (const std::exception& error) {
    return error.what();
  }
}

int ConvertAll(const TCommandLineOptions& options, std::ostream& out, std::ostream& err, bool errIsTerminal) {
  const auto& files = options.Files;
  TProgressLine progress(err, errIsTerminal && files.size() > 1, files.size());
  bool allConverted = true;
  for (std::size_t index = 0; index < files.size(); ++index) {
    progress.Show(index + 1, files[index]);
    TPrintedLog log;
    const auto failure = ConvertOne(files[index], options, log);
    log.Finish();
    const bool printsLog = !options.Quiet && !log.Text().empty();
    if (printsLog || failure) progress.Clear();
    if (printsLog) out << log.Text();
    if (failure) {
      allConverted = false;
      out.flush(); // the log before the failure, also when both go to one terminal
      err << kProgramName << ": " << files[index] << ": " << ErrorBoxText(*failure) << '\n';
    }
  }
  progress.Clear();
  out.flush();
  if (!out) {
    err << kProgramName << ": cannot write the conversion log to standard output\n";
    return kExitSomeFailed;
  }
  return allConverted ? kExitConverted : kExitSomeFailed;
}

} // namespace

int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   bool errIsTerminal) {
  TCommandLineOptions options;
  try {
    options = ParseCommandLine(args);
  } catch (const EUsageError& error) {
    err << kProgramName << ": " << error.what() << "\nTry '" << kProgramName
        << " --help' for more information.\n";
    return kExitUsage;
  }
  switch (options.Action) {
  case TAction::ShowHelp:
    out << kHelpText << std::flush;
    return kExitConverted;
  case TAction::ShowVersion:
    out << kProgramName << ' ' << VK0_VERSION << '\n' << std::flush;
    return kExitConverted;
  case TAction::Convert:
    break;
  }
  return ConvertAll(options, out, err, errIsTerminal);
}

} // namespace vk0::cli

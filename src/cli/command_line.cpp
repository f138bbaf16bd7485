#include "cli/command_line.h"

#include "cli/batch.h"
#include "cli/model_list.h"
#include "cli/options.h"
#include "cli/ordered_output.h"
#include "cli/output_collisions.h"
#include "cli/shown_text.h"
#include "cli/target_path.h"
#include "conversion/decimal_symbol.h"
#include "errors/batch_errors.h"
#include "errors/error_text.h"
#include "errors/usage_errors.h"
#include "os/decimal_symbol.h"
#include "os/folders.h"
#include "os/processor_count.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace vk0::cli {
namespace {

constexpr const char* kProgramName = "vk0obj";

constexpr const char* kHelpText =
    "Usage: vk0obj [OPTION]... FILE...\n"
    "Convert each model FILE (.vk0) into a Wavefront OBJ mesh, with its MTL\n"
    "material library beside it. The OBJ path is FILE with its last three\n"
    "characters replaced by \"obj\"; the library's has \"mtl\" in their place.\n"
    "\n"
    "  -o, --output TARGET    write the OBJ mesh (or GLB) to TARGET (only with\n"
    "                         one FILE)\n"
    "  -d, --out-dir DIR      write into the existing folder DIR, each OBJ (or\n"
    "                         GLB) named after its FILE's name\n"
    "      --format FORMAT    obj (the default), or glb: one binary glTF 2.0\n"
    "                         file, FILE with \"glb\" for its last three\n"
    "                         characters, instead of the OBJ and MTL\n"
    "      --mtllib           name the library in the OBJ (\"mtllib NAME.mtl\"):\n"
    "                         assimp, tinyobjloader and pywavefront find the\n"
    "                         materials only then (Blender finds them without);\n"
    "                         left out, with a warning, for a NAME with a blank\n"
    "  -r, --recursive        a FILE that is a folder stands for every .vk0 file\n"
    "                         beneath it (any case, sorted, links to folders not\n"
    "                         followed); with -d, its subfolders are mirrored in DIR\n"
    "  -j, --jobs N           convert up to N files at once (default: one per\n"
    "                         processor this process may use)\n"
    "      --files-from LIST  also convert the FILEs named in LIST, one per line;\n"
    "                         LIST \"-\" is standard input\n"
    "  -0, --null             the names in LIST end with a NUL byte, not a line end\n"
    "  -q, --quiet            print no conversion log\n"
    "  -h, --help             show this help and exit\n"
    "      --version          show the version and exit\n"
    "  --                     end of options: every later argument is a FILE\n"
    "\n"
    "Each FILE's conversion log is printed whole on standard output, in the\n"
    "order of the FILEs, however many run at once. A conversion that fails is\n"
    "reported on standard error, in the same order, and the others go on.\n"
    "Nothing is converted when two FILEs would write the same output file, or\n"
    "an output file is another FILE.\n"
    "\n"
    "Exit status: 0 when every FILE was converted, 1 when any conversion\n"
    "failed, 2 when the command line was wrong.\n";

// The help text with the printed line end in place of each "\n".
std::string PrintedText(std::string_view text) {
  std::string printed;
  for (const char c : text) {
    if (c == '\n') printed += kPrintedLineEnd;
    else printed += c;
  }
  return printed;
}

// "vk0obj: " and the shown text of the command line's own error being
// handled, its control bytes spelled out for a terminal: the text may hold
// any bytes of an argument or a name.
std::string DiagnosticOfCurrentError(const TConsole& console) {
  const std::string line =
      std::string(kProgramName) + ": " + ShownErrorText(std::current_exception(), TErrorEnding::AsRaised);
  return console.ErrIsTerminal ? EscapeControlBytes(line) : line;
}

// The names in a list, its text first brought into the system's narrow
// encoding (on Windows a list may come with a byte order mark, or in UTF-16).
std::vector<std::string> ReadList(const std::string& list, bool nulSeparated, const TConsole& console) {
  const std::string shown = list == "-" ? list : QuotedIfMultiline(list);
  if (list == "-" && console.InIsClosed) throw EListUnreadable(shown);
  std::ifstream file;
  if (list != "-") {
    file.open(list, std::ios::binary);
    if (!file) throw EListUnreadable(shown);
  }
  std::istream& stream = list == "-" ? console.In : file;
  std::string bytes;
  char buffer[1 << 16];
  while (stream.read(buffer, sizeof buffer) || stream.gcount() > 0)
    bytes.append(buffer, static_cast<std::size_t>(stream.gcount()));
  if (stream.bad()) throw EListUnreadable(shown);
  std::istringstream text(ListTextInNarrowEncoding(std::move(bytes)));
  return ReadNameList(text, nulSeparated);
}

std::vector<TModelEntry> ModelsOf(const TCommandLineOptions& options, const TConsole& console) {
  std::vector<std::string> names = options.Files;
  for (const std::string& list : options.FilesFrom) {
    auto listed = ReadList(list, options.NulSeparated, console);
    names.insert(names.end(), std::make_move_iterator(listed.begin()), std::make_move_iterator(listed.end()));
  }
  return ExpandModelNames(names, options.Recursive);
}

// Every model's output paths, for the check before any run. A model
// whose paths cannot be made fails in its own run, as it would alone.
std::vector<TPlannedOutputs> PlannedOutputs(const std::vector<TModelEntry>& models,
                                            const TCommandLineOptions& options) {
  std::vector<TPlannedOutputs> batch;
  for (const auto& model : models) {
    TPlannedOutputs planned{model.Path, {}};
    try {
      const std::string target = TargetPathFor(model.Path, options, model.Subfolder);
      planned.Outputs = OutputPathsFor(target, options.Format);
    } catch (const EArgumentError&) {
    }
    batch.push_back(std::move(planned));
  }
  return batch;
}

void PrintSummary(std::ostream& err, std::size_t runs, std::size_t failed, std::chrono::steady_clock::duration time) {
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.1f", std::chrono::duration<double>(time).count());
  err << kProgramName << ": " << (runs - failed) << " converted, " << failed << " failed in " << seconds << " s"
      << kPrintedLineEnd << std::flush;
}

int ConvertAll(const TCommandLineOptions& options, const TConsole& console) {
  const auto started = std::chrono::steady_clock::now();
  std::vector<TModelEntry> models;
  std::vector<std::size_t> earlierRun;
  try {
    models = ModelsOf(options, console);
    const auto planned = PlannedOutputs(models, options);
    earlierRun = RefuseCollidingOutputs(planned);
  } catch (const EBatchRefused&) {
    console.Err << DiagnosticOfCurrentError(console) << "; " << NothingConvertedText() << kPrintedLineEnd << std::flush;
    return kExitUsage;
  }

  std::vector<std::string> paths;
  for (const auto& model : models) paths.push_back(model.Path);
  const bool many = models.size() > 1;
  TOrderedOutput output(console.Out, console.Err, paths,
                        {console.OutIsTerminal, console.ErrIsTerminal, console.ErrIsTerminal && many});
  // A process converts one batch: its first run logs with the user's symbol.
  TDecimalSymbol symbol(ReadUserDecimalSymbol());
  RunBatch(models, earlierRun, options, options.Jobs.value_or(UsableProcessorCount()), symbol, output);
  output.Close();

  const std::size_t failed = output.FailedCount();
  if (many && console.ErrIsTerminal)
    PrintSummary(console.Err, models.size(), failed, std::chrono::steady_clock::now() - started);
  if (!console.Out) {
    console.Err << kProgramName << ": " << LogNotWrittenText() << kPrintedLineEnd;
    return kExitSomeFailed;
  }
  return failed == 0 ? kExitConverted : kExitSomeFailed;
}

} // namespace

int RunCommandLine(const std::vector<std::string>& args, const TConsole& console) {
  TCommandLineOptions options;
  try {
    options = ParseCommandLine(args);
  } catch (const EUsageError&) {
    console.Err << PrintedText(DiagnosticOfCurrentError(console) + "\n" + UsageHintText(kProgramName) + "\n");
    return kExitUsage;
  }
  switch (options.Action) {
  case TAction::ShowHelp:
    console.Out << PrintedText(kHelpText) << std::flush;
    return kExitConverted;
  case TAction::ShowVersion:
    console.Out << kProgramName << ' ' << VK0_VERSION << kPrintedLineEnd << std::flush;
    return kExitConverted;
  case TAction::Convert:
    break;
  }
  return ConvertAll(options, console);
}

int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool errIsTerminal) {
  std::istringstream nothing;
  return RunCommandLine(args, TConsole{nothing, out, err, false, errIsTerminal});
}

} // namespace vk0::cli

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
#include "os/input_file.h"
#include "os/paths.h"
#include "os/processor_count.h"
#include "text/line_ends.h"

#include <chrono>
#include <cstdio>
#include <sstream>

namespace vk0::cli {
namespace {

// The text with the printed line end in place of each "\n".
std::string PrintedText(std::string_view text) { return WithLineEnds(text, kPrintedLineEnd); }

// "PROGRAM: " and the shown text of the command line's own error being
// handled, its control bytes spelled out for a terminal: the text may hold
// any bytes of an argument or a name.
std::string DiagnosticOfCurrentError(const TProgram& program, const TConsole& console) {
  const std::string line =
      std::string(program.Name) + ": " + ShownErrorText(std::current_exception(), TErrorEnding::AsRaised);
  return console.ErrIsTerminal ? EscapeControlBytes(line) : line;
}

// The names in a list, its text first brought into the encoding paths have
// inside (on Windows a list may come with a byte order mark, in UTF-16, or
// in the user's code page). A list named after a device is not opened.
std::vector<std::string> ReadList(const std::string& list, bool nulSeparated, const TConsole& console) {
  const std::string shown = list == "-" ? list : QuotedIfMultiline(list);
  if (list == "-" && console.InIsClosed) throw EListUnreadable(shown);
  std::string bytes;
  if (list != "-") {
    if (IsDeviceName(FileNameOf(list))) throw EListUnreadable(shown);
    try {
      TInputFile file(list);
      char buffer[1 << 16];
      while (const std::size_t got = file.ReadSome(buffer, sizeof buffer)) bytes.append(buffer, got);
    } catch (const EInOutError&) {
      throw EListUnreadable(shown);
    }
  } else {
    std::istream& stream = console.In;
    char buffer[1 << 16];
    while (stream.read(buffer, sizeof buffer) || stream.gcount() > 0)
      bytes.append(buffer, static_cast<std::size_t>(stream.gcount()));
    if (stream.bad()) throw EListUnreadable(shown);
  }
  std::istringstream text(ListTextInNarrowEncoding(std::move(bytes)));
  return ReadNameList(text, nulSeparated, shown);
}

std::vector<TModelEntry> ModelsOf(const TProgram& program, const TCommandLineOptions& options,
                                  const TConsole& console) {
  std::vector<std::string> names = options.Files;
  for (const std::string& list : options.FilesFrom) {
    auto listed = ReadList(list, options.NulSeparated, console);
    names.insert(names.end(), std::make_move_iterator(listed.begin()), std::make_move_iterator(listed.end()));
  }
  return ExpandModelNames(names, options.Recursive, program.WalkedExtensions);
}

// Every model's output paths, for the check before any run. A model
// whose paths cannot be made fails in its own run, as it would alone.
std::vector<TPlannedOutputs> PlannedOutputs(const TProgram& program, const std::vector<TModelEntry>& models,
                                            const TCommandLineOptions& options) {
  std::vector<TPlannedOutputs> batch;
  for (const auto& model : models) {
    // What a run reads besides its FILE matters only to the other FILEs.
    const bool othersRead = program.Inputs && models.size() > 1;
    TPlannedOutputs planned{model.Path, {}, othersRead ? program.Inputs(model.Path) : std::vector<std::string>{}};
    try {
      const std::string target = TargetPathFor(program, model.Path, options, model.Subfolder);
      planned.Outputs = program.Outputs(target, options);
    } catch (const EArgumentError&) {}
    batch.push_back(std::move(planned));
  }
  return batch;
}

void PrintSummary(const TProgram& program, std::ostream& err, std::size_t runs, std::size_t failed,
                  std::chrono::steady_clock::duration time) {
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.1f", std::chrono::duration<double>(time).count());
  err << program.Name << ": " << (runs - failed) << ' ' << program.DoneWord << ", " << failed << " failed in "
      << seconds << " s" << kPrintedLineEnd << std::flush;
}

int ConvertAll(const TProgram& program, const TCommandLineOptions& options, const TConsole& console) {
  const auto started = std::chrono::steady_clock::now();
  std::vector<TModelEntry> models;
  std::vector<std::size_t> earlierRun;
  TCommandLineOptions runOptions = options;
  try {
    models = ModelsOf(program, options, console);
    const auto planned = PlannedOutputs(program, models, options);
    earlierRun = RefuseCollidingOutputs(planned);
    if (program.PrepareRuns) program.PrepareRuns(planned, runOptions);
  } catch (const EBatchRefused&) {
    console.Err << DiagnosticOfCurrentError(program, console) << "; " << NothingConvertedText() << kPrintedLineEnd
                << std::flush;
    return kExitUsage;
  }

  std::vector<std::string> paths;
  for (const auto& model : models) paths.push_back(model.Path);
  const bool many = models.size() > 1;
  TOrderedOutput output(console.Out, console.Err, paths,
                        {console.OutIsTerminal, console.ErrIsTerminal, console.ErrIsTerminal && many,
                         TOutputSettings{}.HeldLogCap, program.Name});
  // A process converts one batch: its first run logs with the user's symbol.
  TDecimalSymbol symbol(ReadUserDecimalSymbol());
  RunBatch(program, models, earlierRun, runOptions, options.Jobs.value_or(UsableProcessorCount()), symbol, output);
  output.Close();

  const std::size_t failed = output.FailedCount();
  if (many && console.ErrIsTerminal)
    PrintSummary(program, console.Err, models.size(), failed, std::chrono::steady_clock::now() - started);
  if (!console.Out) {
    console.Err << program.Name << ": " << LogNotWrittenText() << kPrintedLineEnd;
    return kExitSomeFailed;
  }
  return failed == 0 ? kExitConverted : kExitSomeFailed;
}

} // namespace

int RunCommandLine(const TProgram& program, const std::vector<std::string>& args, const TConsole& console) {
  TCommandLineOptions options;
  try {
    options = ParseCommandLine(program, args);
  } catch (const EUsageError&) {
    console.Err << PrintedText(DiagnosticOfCurrentError(program, console) + "\n" + UsageHintText(program.Name) + "\n");
    return kExitUsage;
  }
  switch (options.Action) {
  case TAction::ShowHelp:
    console.Out << PrintedText(HelpText(program.HelpOpening, program.Options, program.HelpClosing)) << std::flush;
    return kExitConverted;
  case TAction::ShowVersion:
    console.Out << program.Name << ' ' << VK0_VERSION << kPrintedLineEnd << std::flush;
    return kExitConverted;
  case TAction::Convert: break;
  }
  return ConvertAll(program, options, console);
}

} // namespace vk0::cli

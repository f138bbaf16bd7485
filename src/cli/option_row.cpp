/*
 * Builds the option rows that both the parser and the help text work from. Each row pairs an
 * option's names with a function that sets one field of TCommandLineOptions; the parser looks the
 * row up and calls it, and HelpText prints the same row. A row without a value name is a flag to
 * both. Rows hold views of their help text, so that text must outlive them.
 */
#include "cli/option_row.h"

#include "cli/options.h"
#include "errors/usage_errors.h"

#include <algorithm>
#include <charconv>

namespace vk0::cli {
namespace {

constexpr unsigned kMostJobs = 1024;
constexpr std::size_t kHelpColumn = 25; // where the help of every option starts

unsigned JobCount(const std::string& value, const std::string& shown) {
  unsigned jobs = 0;
  const char* end = value.data() + value.size();
  // Reads plain digits only: "+2" and " 2" fail at once, "4x" stops before the end, and a number
  // too big for unsigned sets error.
  const auto [stop, error] = std::from_chars(value.data(), end, jobs);
  if (error != std::errc() || stop != end || jobs < 1 || jobs > kMostJobs)
    throw EUsageError::NeedsJobCount(shown, kMostJobs);
  return jobs;
}

// "  -o, --output TARGET    write ...", each later line of the help
// indented to its column.
std::string HelpEntry(const std::string& names, std::string_view help) {
  std::string entry = "  " + names;
  // "  -o, --output TARGET" has 21 characters and is padded to 25. An entry of 24 grows to 26, so
  // two spaces still part it from its help.
  entry.resize(std::max(kHelpColumn, entry.size() + 2), ' ');
  for (const char c : help) {
    entry += c;
    if (c == '\n') entry.append(kHelpColumn, ' ');
  }
  return entry + "\n";
}

// "-o, --output TARGET", "    --mtllib".
std::string NamesOf(const TOptionRow& row) {
  std::string names = "    ";
  // Four characters, like the blanks above, so the long names line up.
  if (row.ShortName != '\0') names = {'-', row.ShortName, ',', ' '};
  names.append("--").append(row.LongName);
  if (row.TakesValue()) names.append(" ").append(row.ValueName);
  return names;
}

} // namespace

TOptionRow OutputRow(std::string_view help) {
  // The function captures nothing, which lets it become a plain TApplyOption pointer. It assigns,
  // so the last of several -o counts, while --files-from collects its values.
  return {'o', "output", "TARGET", [](auto& o, std::string v, auto&) { o.Target = std::move(v); }, help};
}
TOptionRow OutDirRow(std::string_view help) {
  return {'d', "out-dir", "DIR", [](auto& o, std::string v, auto&) { o.OutDir = std::move(v); }, help};
}
TOptionRow RecursiveRow(std::string_view help) {
  return {'r', "recursive", {}, [](auto& o, std::string, auto&) { o.Recursive = true; }, help};
}
TOptionRow JobsRow(std::string_view help) {
  return {'j', "jobs", "N", [](auto& o, std::string v, auto& shown) { o.Jobs = JobCount(v, shown); }, help};
}
TOptionRow FilesFromRow(std::string_view help) {
  return {'\0', "files-from", "LIST", [](auto& o, std::string v, auto&) { o.FilesFrom.push_back(std::move(v)); }, help};
}
TOptionRow NullRow() {
  // The digit '0', not the '\0' that marks a row without a short name.
  return {'0',
          "null",
          {},
          [](auto& o, std::string, auto&) { o.NulSeparated = true; },
          "the names in LIST end with a NUL byte, not a line end"};
}
TOptionRow QuietRow(std::string_view help) {
  return {'q', "quiet", {}, [](auto& o, std::string, auto&) { o.Quiet = true; }, help};
}
TOptionRow HelpRow() {
  return {
      'h', "help", {}, [](auto& o, std::string, auto&) { o.Action = TAction::ShowHelp; }, "show this help and exit"};
}
TOptionRow VersionRow() {
  return {'\0',
          "version",
          {},
          [](auto& o, std::string, auto&) { o.Action = TAction::ShowVersion; },
          "show the version and exit"};
}

std::string HelpText(std::string_view opening, const std::vector<TOptionRow>& rows, std::string_view closing) {
  std::string text(opening);
  for (const TOptionRow& row : rows) text += HelpEntry(NamesOf(row), row.Help);
  // Added by hand because the parser handles "--" itself, without a row.
  text += HelpEntry("--", "end of options: every later argument is a FILE");
  return text + std::string(closing);
}

} // namespace vk0::cli

// One option of a command-line program, as its parser reads it and its
// help shows it, and the rows every program of this family may list (the
// FILEs, where their outputs go, how many run at once, the log, help and
// version). A program lists the rows it has, in the order of its help.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vk0::cli {

struct TCommandLineOptions;

// Sets what one option asks for; value is empty for a flag, shown is the
// option as the user wrote it ("-j", "--jobs"), for messages.
using TApplyOption = void (*)(TCommandLineOptions& options, std::string value, const std::string& shown);

struct TOptionRow {
  char ShortName = '\0';      // '\0' when there is none
  std::string_view LongName;  // without its "--"
  std::string_view ValueName; // what the help calls the value; empty for a flag
  TApplyOption Apply = nullptr;
  std::string_view Help; // the help's lines for it, "\n" between them

  bool TakesValue() const { return !ValueName.empty(); }
};

// The common rows; the help of those that say what a run does is the
// program's.
TOptionRow OutputRow(std::string_view help);    // -o, --output TARGET
TOptionRow OutDirRow(std::string_view help);    // -d, --out-dir DIR
TOptionRow RecursiveRow(std::string_view help); // -r, --recursive
TOptionRow JobsRow(std::string_view help);      // -j, --jobs N
TOptionRow FilesFromRow(std::string_view help); // --files-from LIST
TOptionRow NullRow();                           // -0, --null
TOptionRow QuietRow(std::string_view help);     // -q, --quiet
TOptionRow HelpRow();                           // -h, --help
TOptionRow VersionRow();                        // --version

// The whole --help text: the opening, one entry per row in its order and
// the end of options ("--"), and the closing, which starts with its own
// blank line.
std::string HelpText(std::string_view opening, const std::vector<TOptionRow>& rows, std::string_view closing);

} // namespace vk0::cli

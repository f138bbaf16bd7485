/*
 * Reads the arguments into TCommandLineOptions with the help of the program's option rows. Parse
 * walks the arguments with an index that NextValue also moves when an option takes the following
 * argument as its value. Long options and short groups both end in Apply, which calls the row's
 * own function. The program's Settle, the common checks and the program's Check then run in that
 * order, unless help or version ended the walk.
 */
#include "cli/options.h"

#include "cli/program.h"

#include <cstddef>
#include <string_view>

namespace vk0::cli {
namespace {

const TOptionRow* FindShort(const TProgram& program, char name) {
  // Rows without a short name hold '\0', so a NUL byte in a group must not match them.
  for (const auto& option : program.Options)
    if (option.ShortName != '\0' && option.ShortName == name) return &option;
  return nullptr;
}

const TOptionRow* FindLong(const TProgram& program, std::string_view name) {
  for (const auto& option : program.Options)
    if (option.LongName == name) return &option;
  return nullptr;
}

// Walks the arguments once, filling the options as each one is met.
class TParser {
public:
  TParser(const TProgram& program, const std::vector<std::string>& args) : program_(program), args_(args) {
    // Set before any argument is read, since OwnOptionsOf raises on an empty Own.
    options_.Own = program.OwnOptions;
  }

  TCommandLineOptions Parse() {
    bool optionsEnded = false;
    // Stops once help or version is met: "-h --bogus" shows the help, but "--bogus -h" raises.
    for (index_ = 0; index_ < args_.size() && options_.Action == TAction::Convert; ++index_) {
      const std::string& arg = args_[index_];
      // The size test makes "-" and an empty argument FILEs, and keeps arg[1] below within the
      // text.
      if (optionsEnded || arg.size() < 2 || arg[0] != '-')
        options_.Files.push_back(arg);
      else if (arg == "--")
        optionsEnded = true;
      else if (arg[1] == '-')
        ParseLong(std::string_view(arg).substr(2));
      else
        ParseShortGroup(std::string_view(arg).substr(1));
    }
    if (options_.Action == TAction::Convert) {
      if (program_.Settle) program_.Settle(options_);
      CheckCombination();
      if (program_.Check) program_.Check(options_);
    }
    return options_;
  }

private:
  void ParseLong(std::string_view body) {
    // Only the first "=" splits: "--out-dir=a=b" gives the value "a=b".
    const auto equals = body.find('=');
    const std::string_view name = body.substr(0, equals);
    const TOptionRow* option = FindLong(program_, name);
    const std::string shown = "--" + std::string(name);
    if (option == nullptr) throw EUsageError::UnknownOption(shown);
    if (!option->TakesValue()) {
      // Tests for the sign, not for a value, so "--quiet=" is refused too.
      if (equals != std::string_view::npos) throw EUsageError::TakesNoValue(shown);
      Apply(*option, {}, shown);
    } else {
      // "--output=" does not fall back on the next argument; its empty value is refused in Apply.
      Apply(*option, equals != std::string_view::npos ? std::string(body.substr(equals + 1)) : NextValue(shown), shown);
    }
  }

  // "-qd DIR", "-oTARGET", "-j2": flags run on until an option that takes a
  // value, which takes the rest of the argument or else the next one.
  void ParseShortGroup(std::string_view group) {
    for (std::size_t at = 0; at < group.size(); ++at) {
      const TOptionRow* option = FindShort(program_, group[at]);
      const std::string shown = std::string("-") + group[at];
      if (option == nullptr) throw EUsageError::UnknownOption(shown);
      if (!option->TakesValue()) {
        Apply(*option, {}, shown);
        // Leaves the rest of the group unread, so "-hx" shows the help even when x is unknown.
        if (options_.Action != TAction::Convert) return;
        continue;
      }
      const std::string_view rest = group.substr(at + 1);
      Apply(*option, rest.empty() ? NextValue(shown) : std::string(rest), shown);
      return;
    }
  }

  // Takes the next argument whatever it looks like: "-o -q" makes "-q" the target. Moving index_
  // keeps Parse from reading it again.
  std::string NextValue(const std::string& shown) {
    if (index_ + 1 >= args_.size()) throw EUsageError::NeedsValue(shown);
    return args_[++index_];
  }

  void Apply(const TOptionRow& option, std::string value, const std::string& shown) {
    if (option.TakesValue() && value.empty()) throw EUsageError::NeedsValue(shown);
    option.Apply(options_, std::move(value), shown);
  }

  // Runs after the whole walk because options may come in any order. Lists are not opened yet, so
  // one that turns out to be empty passes here.
  void CheckCombination() const {
    if (options_.Files.empty() && options_.FilesFrom.empty()) throw EUsageError::MissingFile();
    if (options_.NulSeparated && options_.FilesFrom.empty()) throw EUsageError::NulWithoutList();
    if (options_.Target && options_.OutDir) throw EUsageError::TargetWithOutDir();
    // One folder or one list can stand for many models, so counting Files alone would not do.
    if (options_.Target && (options_.Files.size() > 1 || options_.Recursive || !options_.FilesFrom.empty()))
      throw EUsageError::TargetWithManyFiles();
  }

  const TProgram& program_;
  const std::vector<std::string>& args_;
  std::size_t index_ = 0;
  TCommandLineOptions options_;
};

} // namespace

TCommandLineOptions ParseCommandLine(const TProgram& program, const std::vector<std::string>& args) {
  return TParser(program, args).Parse();
}

} // namespace vk0::cli

#include "cli/options.h"

#include <cstddef>
#include <string_view>

namespace vk0::cli {
namespace {

enum class TOptionKind { Flag, WithValue };

struct TOptionEntry {
  char shortName;          // '\0' when there is none
  std::string_view longName; // empty when there is none
  TOptionKind kind;
};

constexpr TOptionEntry kOptions[] = {
    {'o', "output", TOptionKind::WithValue}, {'d', "out-dir", TOptionKind::WithValue},
    {'q', "quiet", TOptionKind::Flag},       {'h', "help", TOptionKind::Flag},
    {'\0', "version", TOptionKind::Flag},
};

const TOptionEntry* FindShort(char name) {
  for (const auto& option : kOptions)
    if (option.shortName != '\0' && option.shortName == name) return &option;
  return nullptr;
}

const TOptionEntry* FindLong(std::string_view name) {
  for (const auto& option : kOptions)
    if (!option.longName.empty() && option.longName == name) return &option;
  return nullptr;
}

// Walks the arguments once, filling the options as each one is met.
class TParser {
public:
  explicit TParser(const std::vector<std::string>& args) : args_(args) {}

  TCommandLineOptions Parse() {
    bool optionsEnded = false;
    for (index_ = 0; index_ < args_.size() && options_.Action == TAction::Convert; ++index_) {
      const std::string& arg = args_[index_];
      if (optionsEnded || arg.size() < 2 || arg[0] != '-')
        options_.Files.push_back(arg);
      else if (arg == "--")
        optionsEnded = true;
      else if (arg[1] == '-')
        ParseLong(std::string_view(arg).substr(2));
      else
        ParseShortGroup(std::string_view(arg).substr(1));
    }
    if (options_.Action == TAction::Convert) CheckCombination();
    return options_;
  }

private:
  void ParseLong(std::string_view body) {
    const auto equals = body.find('=');
    const std::string_view name = body.substr(0, equals);
    const TOptionEntry* option = FindLong(name);
    const std::string shown = "--" + std::string(name);
    if (option == nullptr) throw EUsageError("unknown option '" + shown + "'");
    if (option->kind == TOptionKind::Flag) {
      if (equals != std::string_view::npos) throw EUsageError("option '" + shown + "' takes no value");
      Apply(*option, {});
    } else {
      Apply(*option, equals != std::string_view::npos ? std::string(body.substr(equals + 1)) : NextValue(shown), shown);
    }
  }

  // "-qd DIR", "-oTARGET": flags run on until an option that takes a value,
  // which takes the rest of the argument or else the next one.
  void ParseShortGroup(std::string_view group) {
    for (std::size_t at = 0; at < group.size(); ++at) {
      const TOptionEntry* option = FindShort(group[at]);
      const std::string shown = std::string("-") + group[at];
      if (option == nullptr) throw EUsageError("unknown option '" + shown + "'");
      if (option->kind == TOptionKind::Flag) {
        Apply(*option, {});
        if (options_.Action != TAction::Convert) return;
        continue;
      }
      const std::string_view rest = group.substr(at + 1);
      Apply(*option, rest.empty() ? NextValue(shown) : std::string(rest), shown);
      return;
    }
  }

  std::string NextValue(const std::string& shown) {
    if (index_ + 1 >= args_.size()) throw EUsageError("option '" + shown + "' needs a value");
    return args_[++index_];
  }

  void Apply(const TOptionEntry& option, std::string value, const std::string& shown = {}) {
    if (option.kind == TOptionKind::WithValue && value.empty())
      throw EUsageError("option '" + shown + "' needs a value");
    if (option.longName == "output") options_.Target = std::move(value);
    else if (option.longName == "out-dir") options_.OutDir = std::move(value);
    else if (option.longName == "quiet") options_.Quiet = true;
    else if (option.longName == "help") options_.Action = TAction::ShowHelp;
    else if (option.longName == "version") options_.Action = TAction::ShowVersion;
  }

  void CheckCombination() const {
    if (options_.Files.empty()) throw EUsageError("missing FILE");
    if (options_.Target && options_.OutDir) throw EUsageError("-o and -d cannot be used together");
    if (options_.Target && options_.Files.size() > 1) throw EUsageError("-o needs exactly one FILE");
  }

  const std::vector<std::string>& args_;
  std::size_t index_ = 0;
  TCommandLineOptions options_;
};

} // namespace

TCommandLineOptions ParseCommandLine(const std::vector<std::string>& args) { return TParser(args).Parse(); }

} // namespace vk0::cli

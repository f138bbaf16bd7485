#include "cli/options.h"

#include "conversion/output_paths.h"
#include "render/preview.h"

#include <charconv>
#include <cstddef>
#include <string_view>

namespace vk0::cli {
namespace {

constexpr unsigned kMostJobs = 1024;

// Sets what one option asks for; value is empty for a flag.
using TApplyOption = void (*)(TCommandLineOptions& options, std::string value, const std::string& shown);

struct TOptionEntry {
  char ShortName;            // '\0' when there is none
  std::string_view LongName; // empty when there is none
  bool TakesValue;
  TApplyOption Apply;
  bool OfOutputFormat = false; // only for a program with a choice of output format
};

unsigned JobCount(const std::string& value, const std::string& shown) {
  unsigned jobs = 0;
  const char* end = value.data() + value.size();
  const auto [stop, error] = std::from_chars(value.data(), end, jobs);
  if (error != std::errc() || stop != end || jobs < 1 || jobs > kMostJobs)
    throw EUsageError::NeedsJobCount(shown, kMostJobs);
  return jobs;
}

TOutputFormat FormatNamed(const std::string& value, const std::string& shown) {
  if (value == "obj") return TOutputFormat::Obj;
  if (value == "glb") return TOutputFormat::Glb;
  if (value == "png") return TOutputFormat::Png;
  throw EUsageError::NeedsFormat(shown);
}

unsigned PreviewSize(const std::string& value, const std::string& shown) {
  unsigned size = 0;
  const char* end = value.data() + value.size();
  const auto [stop, error] = std::from_chars(value.data(), end, size);
  if (error != std::errc() || stop != end || size < kSmallestPreviewSize || size > kLargestPreviewSize)
    throw EUsageError::NeedsPreviewSize(shown, kSmallestPreviewSize, kLargestPreviewSize);
  return size;
}

// How messages name a format: its --format word, and its files.
std::string_view FormatWord(TOutputFormat format) {
  if (format == TOutputFormat::Glb) return "glb";
  return format == TOutputFormat::Png ? "png" : "obj";
}
std::string_view FormatFileKind(TOutputFormat format) {
  if (format == TOutputFormat::Glb) return "a GLB";
  return format == TOutputFormat::Png ? "a PNG" : "an OBJ";
}

TTextureHandling TextureHandlingNamed(const std::string& value, const std::string& shown) {
  if (value == "copy") return TTextureHandling::Copy;
  if (value == "embed") return TTextureHandling::Embed;
  throw EUsageError::NeedsTextureHandling(shown);
}

// One row per option: adding an option is adding a row.
constexpr TOptionEntry kOptions[] = {
    {'o', "output", true, [](auto& o, std::string v, auto&) { o.Target = std::move(v); }},
    {'d', "out-dir", true, [](auto& o, std::string v, auto&) { o.OutDir = std::move(v); }},
    {'r', "recursive", false, [](auto& o, std::string, auto&) { o.Recursive = true; }},
    {'j', "jobs", true, [](auto& o, std::string v, auto& shown) { o.Jobs = JobCount(v, shown); }},
    {'\0', "files-from", true, [](auto& o, std::string v, auto&) { o.FilesFrom.push_back(std::move(v)); }},
    {'0', "null", false, [](auto& o, std::string, auto&) { o.NulSeparated = true; }},
    {'\0', "format", true,
     [](auto& o, std::string v, auto& shown) {
       o.Format = FormatNamed(v, shown);
       o.FormatGiven = true;
     },
     true},
    {'\0', "mtllib", false, [](auto& o, std::string, auto&) { o.NameLibraryInMesh = true; }, true},
    {'\0', "textures", true,
     [](auto& o, std::string v, auto& shown) { o.Textures = TextureHandlingNamed(v, shown); }},
    {'\0', "texture-dir", true, [](auto& o, std::string v, auto&) { o.TextureFolders.push_back(std::move(v)); },
     true},
    {'\0', "size", true, [](auto& o, std::string v, auto& shown) { o.PreviewSize = PreviewSize(v, shown); }, true},
    {'q', "quiet", false, [](auto& o, std::string, auto&) { o.Quiet = true; }},
    {'h', "help", false, [](auto& o, std::string, auto&) { o.Action = TAction::ShowHelp; }},
    {'\0', "version", false, [](auto& o, std::string, auto&) { o.Action = TAction::ShowVersion; }},
};

const TOptionEntry* FindShort(char name, bool hasOutputFormat) {
  for (const auto& option : kOptions)
    if (option.ShortName != '\0' && option.ShortName == name && (hasOutputFormat || !option.OfOutputFormat))
      return &option;
  return nullptr;
}

const TOptionEntry* FindLong(std::string_view name, bool hasOutputFormat) {
  for (const auto& option : kOptions)
    if (!option.LongName.empty() && option.LongName == name && (hasOutputFormat || !option.OfOutputFormat))
      return &option;
  return nullptr;
}

// Walks the arguments once, filling the options as each one is met.
class TParser {
public:
  TParser(const std::vector<std::string>& args, bool hasOutputFormat)
      : args_(args), hasOutputFormat_(hasOutputFormat) {}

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
    if (options_.Action == TAction::Convert) {
      if (hasOutputFormat_) SettleFormat();
      CheckCombination();
    }
    return options_;
  }

private:
  void ParseLong(std::string_view body) {
    const auto equals = body.find('=');
    const std::string_view name = body.substr(0, equals);
    const TOptionEntry* option = FindLong(name, hasOutputFormat_);
    const std::string shown = "--" + std::string(name);
    if (option == nullptr) throw EUsageError::UnknownOption(shown);
    if (!option->TakesValue) {
      if (equals != std::string_view::npos) throw EUsageError::TakesNoValue(shown);
      Apply(*option, {}, shown);
    } else {
      Apply(*option, equals != std::string_view::npos ? std::string(body.substr(equals + 1)) : NextValue(shown), shown);
    }
  }

  // "-qd DIR", "-oTARGET", "-j2": flags run on until an option that takes a
  // value, which takes the rest of the argument or else the next one.
  void ParseShortGroup(std::string_view group) {
    for (std::size_t at = 0; at < group.size(); ++at) {
      const TOptionEntry* option = FindShort(group[at], hasOutputFormat_);
      const std::string shown = std::string("-") + group[at];
      if (option == nullptr) throw EUsageError::UnknownOption(shown);
      if (!option->TakesValue) {
        Apply(*option, {}, shown);
        if (options_.Action != TAction::Convert) return;
        continue;
      }
      const std::string_view rest = group.substr(at + 1);
      Apply(*option, rest.empty() ? NextValue(shown) : std::string(rest), shown);
      return;
    }
  }

  std::string NextValue(const std::string& shown) {
    if (index_ + 1 >= args_.size()) throw EUsageError::NeedsValue(shown);
    return args_[++index_];
  }

  void Apply(const TOptionEntry& option, std::string value, const std::string& shown) {
    if (option.TakesValue && value.empty()) throw EUsageError::NeedsValue(shown);
    option.Apply(options_, std::move(value), shown);
  }

  // The one place where -o's name decides the format: a name ending in
  // ".glb" or ".obj" asks for that format, and a --format that says
  // otherwise is a fault.
  void SettleFormat() {
    if (!options_.Target) return;
    const auto named = FormatNamedBy(*options_.Target);
    if (!named) return;
    if (options_.FormatGiven && options_.Format != *named)
      throw EUsageError::FormatAgainstTargetName(*options_.Target, FormatFileKind(*named), FormatWord(options_.Format));
    options_.Format = *named;
  }

  void CheckCombination() const {
    if (options_.Files.empty() && options_.FilesFrom.empty()) throw EUsageError::MissingFile();
    if (options_.NulSeparated && options_.FilesFrom.empty()) throw EUsageError::NulWithoutList();
    if (options_.Target && options_.OutDir) throw EUsageError::TargetWithOutDir();
    if (options_.Target && (options_.Files.size() > 1 || options_.Recursive || !options_.FilesFrom.empty()))
      throw EUsageError::TargetWithManyFiles();
    if (options_.NameLibraryInMesh && options_.Format != TOutputFormat::Obj)
      throw EUsageError::LibraryLineNotInObj(FormatWord(options_.Format));
    if (options_.Textures != TTextureHandling::Leave && options_.Format == TOutputFormat::Png)
      throw EUsageError::TexturesInPreview();
    if (options_.PreviewSize && options_.Format != TOutputFormat::Png) throw EUsageError::SizeWithoutPreview();
    if (!hasOutputFormat_ && options_.Textures == TTextureHandling::Embed) throw EUsageError::EmbedInModelFile();
    if (options_.Textures == TTextureHandling::Embed && options_.Format != TOutputFormat::Glb)
      throw EUsageError::EmbedInObj();
    if (!options_.TextureFolders.empty() && options_.Textures == TTextureHandling::Leave &&
        options_.Format != TOutputFormat::Png)
      throw EUsageError::TextureFolderWithoutTextures();
  }

  const std::vector<std::string>& args_;
  const bool hasOutputFormat_;
  std::size_t index_ = 0;
  TCommandLineOptions options_;
};

} // namespace

TCommandLineOptions ParseCommandLine(const std::vector<std::string>& args, bool hasOutputFormat) {
  return TParser(args, hasOutputFormat).Parse();
}

} // namespace vk0::cli

#include "cli/model_list.h"

#include "cli/shown_text.h"
#include "errors/batch_errors.h"
#include "os/platform.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace vk0::cli {
namespace {

namespace fs = std::filesystem;

bool HasModelExtension(const std::string& name) {
  if (name.size() < 4) return false;
  std::string extension = name.substr(name.size() - 4);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return extension == ".vk0";
}

[[noreturn]] void RaiseUnreadable(const std::string& folder, const std::error_code& error) {
  throw EFolderUnreadable(QuotedIfMultiline(folder), error.message());
}

// The model files beneath a folder, as paths below it, sorted.
std::vector<fs::path> ModelsBeneath(const std::string& folder) {
  std::error_code error;
  fs::recursive_directory_iterator walk(fs::path(folder), fs::directory_options::none, error);
  if (error) RaiseUnreadable(folder, error);
  std::vector<fs::path> found;
  for (const fs::recursive_directory_iterator end; walk != end; walk.increment(error)) {
    if (error) RaiseUnreadable(folder, error);
    const fs::directory_entry& entry = *walk;
    std::error_code statError;
    if (entry.is_regular_file(statError) && HasModelExtension(entry.path().filename().string()))
      found.push_back(entry.path().lexically_relative(fs::path(folder)));
  }
  if (error) RaiseUnreadable(folder, error);
  std::sort(found.begin(), found.end(),
            [](const fs::path& a, const fs::path& b) { return a.generic_string() < b.generic_string(); });
  return found;
}

bool IsFolder(const std::string& name) {
  std::error_code error;
  return fs::is_directory(fs::path(name), error);
}

} // namespace

std::vector<std::string> ReadNameList(std::istream& list, bool nulSeparated) {
  std::vector<std::string> names;
  for (std::string name; std::getline(list, name, nulSeparated ? '\0' : '\n');) {
    if (kWindows && !nulSeparated && !name.empty() && name.back() == '\r') name.pop_back();
    if (!name.empty()) names.push_back(std::move(name));
  }
  return names;
}

std::vector<TModelEntry> ExpandModelNames(const std::vector<std::string>& names, bool recursive) {
  std::vector<TModelEntry> entries;
  for (const auto& name : names) {
    if (!recursive || !IsFolder(name)) {
      entries.push_back({name, {}});
      continue;
    }
    for (const fs::path& below : ModelsBeneath(name))
      entries.push_back({(fs::path(name) / below).string(), below.parent_path().string()});
  }
  return entries;
}

} // namespace vk0::cli

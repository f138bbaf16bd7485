/*
 * Turns the names a user gave into the ordered list of models for a batch. ReadNameList splits a
 * list's text into names. The command line appends them to its own FILEs and passes them all to
 * ExpandModelNames, which with recursive replaces each folder, in its place, by the models beneath
 * it.
 */
#include "cli/model_list.h"

#include "cli/shown_text.h"
#include "errors/batch_errors.h"
#include "os/folders.h"
#include "os/platform.h"
#include "text/file_endings.h"

#include <algorithm>

namespace vk0::cli {
namespace {

// The model files beneath a folder, as paths below it with the system's
// separator, sorted by their path with "/" between components.
std::vector<std::string> ModelsBeneath(const std::string& folder, const std::vector<std::string_view>& extensions) {
  TFolderWalk walk = WalkFolder(folder, [&extensions](const std::string& name) {
    return std::any_of(extensions.begin(), extensions.end(),
                       [&name](std::string_view extension) { return EndsInAnyCase(name, extension); });
  });
  if (walk.UnreadableFolder) throw EFolderUnreadable(QuotedIfMultiline(*walk.UnreadableFolder), walk.Reason);
  // Only the separators change, not the order: "a/x" sorts before "aB", but "a\x" would sort after
  // it.
  for (auto& below : walk.Files) below = NativeSeparators(std::move(below));
  return std::move(walk.Files);
}

} // namespace

std::vector<std::string> ReadNameList(std::istream& list, bool nulSeparated, const std::string& shownList) {
  std::vector<std::string> names;
  std::size_t line = 0;
  for (std::string name; std::getline(list, name, nulSeparated ? '\0' : '\n');) {
    // Empty lines count too, so the number in the error is the line's place in the list.
    ++line;
    if (!nulSeparated && name.find('\0') != std::string::npos) throw EListLineHoldsNul(shownList, line);
    // Done before the emptiness test, so a line holding only a CR is skipped as well.
    if (kWindows && !nulSeparated && !name.empty() && name.back() == '\r') name.pop_back();
    if (!name.empty()) names.push_back(std::move(name));
  }
  return names;
}

std::vector<TModelEntry> ExpandModelNames(const std::vector<std::string>& names, bool recursive,
                                          const std::vector<std::string_view>& extensions) {
  std::vector<TModelEntry> entries;
  for (const auto& name : names) {
    if (!recursive || !IsFolder(name)) {
      entries.push_back({name, {}});
      continue;
    }
    // A folder without matching files adds no entry.
    for (const std::string& below : ModelsBeneath(name, extensions))
      entries.push_back({JoinPath(name, below), FolderOfPath(below)});
  }
  return entries;
}

} // namespace vk0::cli

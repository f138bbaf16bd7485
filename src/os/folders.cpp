// The system's path text and folder walks, written once for both systems
// over the listing and making of folder_entries.h; the path text is
// text/path_text.h's in the system's style (platform.h).
#include "os/folders.h"

#include "os/folder_entries.h"
#include "os/paths.h"
#include "os/platform.h"

#include <algorithm>

namespace vk0 {
namespace {

std::string Below(const std::string& below, const std::string& name) {
  return below.empty() ? name : below + "/" + name;
}

// Collects the accepted files beneath a folder, depth first; stops at the
// first folder that cannot be read.
class TWalker {
public:
  explicit TWalker(const std::function<bool(const std::string&)>& accept) : accept_(accept) {}

  TFolderWalk TakeWalk() { return std::move(walk_); }

  // Walks the folder at path (below: its path below the top); false once a
  // folder could not be read.
  bool Walk(const std::string& path, const std::string& below) {
    std::vector<TFolderEntry> entries;
    std::string reason;
    if (!ListFolderEntries(path, entries, reason)) {
      walk_.UnreadableFolder = path;
      walk_.Reason = reason;
      return false;
    }
    std::vector<std::string> subfolders;
    for (const auto& entry : entries) {
      if (entry.Kind == TEntryKind::Folder)
        subfolders.push_back(entry.Name);
      else if (entry.Kind == TEntryKind::File && accept_(entry.Name))
        walk_.Files.push_back(Below(below, entry.Name));
    }
    for (const auto& name : subfolders)
      if (!Walk(JoinPath(path, name), Below(below, name))) return false;
    return true;
  }

private:
  const std::function<bool(const std::string&)>& accept_;
  TFolderWalk walk_;
};

} // namespace

std::string JoinPath(const std::string& folder, const std::string& name) {
  return JoinPath(folder, name, kSystemPaths);
}

std::string FileNameOf(const std::string& path) { return std::string(FileNameOf(path, kSystemPaths)); }

std::string FolderOfPath(const std::string& path) { return std::string(FolderOf(path, kSystemPaths)); }

void MakeFolders(const std::string& path) {
  if (path.empty() || IsFolder(path)) return;
  const std::string folder = FolderOfPath(path);
  if (folder != path) MakeFolders(folder);
  MakeOneFolder(path);
}

TFolderWalk WalkFolder(const std::string& folder, const std::function<bool(const std::string& name)>& accept) {
  TWalker walker(accept);
  walker.Walk(folder, {});
  TFolderWalk walk = walker.TakeWalk();
  std::sort(walk.Files.begin(), walk.Files.end());
  return walk;
}

bool IsDeviceName(std::string_view fileName) {
  if (!kWindows) return false;
  std::string_view base = fileName.substr(0, fileName.find('.'));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  std::string upper(base);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL" || upper == "CONIN$" || upper == "CONOUT$")
    return true;
  return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) && upper[3] >= '1' &&
         upper[3] <= '9';
}

std::string NativeSeparators(std::string path) {
  std::replace(path.begin(), path.end(), '/', kSystemPaths.Separator);
  return path;
}

} // namespace vk0

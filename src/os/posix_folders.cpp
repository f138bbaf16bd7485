// Paths, folders and file identities on Linux: bytes throughout.
#include "os/file_identity.h"
#include "os/folder_entries.h"
#include "os/folders.h"
#include "os/paths.h"
#include "os/platform.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vk0 {
namespace {

constexpr int kMaxLinkDepth = 40; // as the system's own limit on links in a row

// The text a symbolic link holds; empty when it cannot be read.
std::string LinkText(const std::string& path) {
  std::string text(256, '\0');
  for (;;) {
    const ssize_t length = ::readlink(path.c_str(), text.data(), text.size());
    if (length < 0) return {};
    if (static_cast<std::size_t>(length) < text.size()) return text.substr(0, static_cast<std::size_t>(length));
    text.resize(text.size() * 2);
  }
}

// A folder's entry as a walk sees it: a link to a folder is not a folder
// to enter, a link to a file is a file. The type readdir gives spares a
// look-up where the file system knows it.
TEntryKind KindOf(const std::string& path, unsigned char type) {
  if (type == DT_DIR) return TEntryKind::Folder;
  if (type == DT_REG) return TEntryKind::File;
  struct stat info {};
  if (type == DT_UNKNOWN) {
    if (::lstat(path.c_str(), &info) != 0) return TEntryKind::Other;
    if (S_ISDIR(info.st_mode)) return TEntryKind::Folder;
    if (S_ISREG(info.st_mode)) return TEntryKind::File;
    if (!S_ISLNK(info.st_mode)) return TEntryKind::Other;
  } else if (type != DT_LNK) {
    return TEntryKind::Other;
  }
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) ? TEntryKind::File : TEntryKind::Other;
}

} // namespace

bool ListFolderEntries(const std::string& path, std::vector<TFolderEntry>& entries, std::string& reason) {
  DIR* folder = ::opendir(path.c_str());
  if (folder == nullptr) {
    reason = std::strerror(errno);
    return false;
  }
  for (;;) {
    errno = 0; // readdir tells its end from an error only by errno
    const dirent* entry = ::readdir(folder);
    if (entry == nullptr) break;
    const std::string name = entry->d_name;
    if (name != "." && name != "..") entries.push_back({name, KindOf(JoinPath(path, name), entry->d_type)});
  }
  const int readError = errno;
  ::closedir(folder);
  if (readError != 0) reason = std::strerror(readError);
  return readError == 0;
}

void MakeOneFolder(const std::string& path) { ::mkdir(path.c_str(), 0777); }

bool IsFolder(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string ListTextInNarrowEncoding(std::string bytes) { return bytes; }

TFileIdentity FileIdentityOf(const std::string& path) { return TIdentityLookup().Of(path); }

TFileIdentity TIdentityLookup::Of(const std::string& path) { return OfPath(path, 0); }

TFileIdentity TIdentityLookup::OfPath(const std::string& path, int linkDepth) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0) {
    if (!S_ISLNK(info.st_mode) || ::stat(path.c_str(), &info) == 0)
      return {static_cast<std::uint64_t>(info.st_dev), info.st_ino, {}};
    // A link to nothing yet is written where it leads.
    const std::string target = LinkText(path);
    if (linkDepth < kMaxLinkDepth && !target.empty())
      return OfPath(target.front() == '/' ? target : JoinPath(FolderOfPath(path), target), linkDepth + 1);
  }
  const std::string name = FileNameOf(path), folder = FolderOfPath(path);
  if (name.empty() || folder == path) return {0, 0, PathKey(path)};
  TFileIdentity identity = FolderIdentity(folder.empty() ? "." : folder);
  identity.Below = identity.Below.empty() ? ComparableName(name) : identity.Below + "/" + ComparableName(name);
  return identity;
}

TFileIdentity TIdentityLookup::FolderIdentity(const std::string& folder) {
  if (const auto known = folders_.find(folder); known != folders_.end()) return known->second;
  // Its path's key stands for it while it is looked up, should a link lead
  // back into it.
  folders_[folder] = {0, 0, PathKey(folder)};
  return folders_[folder] = OfPath(folder, 0);
}

} // namespace vk0

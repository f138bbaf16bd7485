// Paths, folders and file identities on Windows, on the ANSI ("A") calls:
// every path is bytes in the user's code page, as everywhere else.
#include "os/file_identity.h"
#include "os/folders.h"
#include "os/paths.h"
#include "os/platform.h"

#include "os/windows_api.h"

#include <algorithm>

namespace vk0 {
namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }


// The system's text for an error, without its closing line end.
std::string ErrorText(DWORD error) {
  char buffer[1024];
  DWORD length = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                                  buffer, sizeof buffer, nullptr);
  while (length > 0 && (buffer[length - 1] == '\n' || buffer[length - 1] == '\r' || buffer[length - 1] == ' '))
    --length;
  return std::string(buffer, length);
}

// Volume serial number and file index of an existing file or folder, links
// followed. Asking for attributes only is not subject to other handles'
// sharing modes, so a file held exclusively can still be identified.
bool ReadIdentity(const std::string& path, TFileIdentity& identity) {
  const HANDLE file = ::CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = ::GetFileInformationByHandle(file, &info) != 0;
  ::CloseHandle(file);
  if (known)
    identity = {info.dwVolumeSerialNumber, (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow, {}};
  return known;
}

// Collects the accepted files beneath a folder.
class TWalker {
public:
  explicit TWalker(const std::function<bool(const std::string&)>& accept) : accept_(accept) {}

  TFolderWalk TakeWalk() { return std::move(walk_); }

  // Walks the folder at path (below: its path below the top); false once a
  // folder could not be read.
  bool Walk(const std::string& path, const std::string& below) {
    WIN32_FIND_DATAA found{};
    const HANDLE search = ::FindFirstFileA(JoinPath(path, "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return Fail(path, ::GetLastError());
    std::vector<std::string> subfolders;
    do {
      const std::string name = found.cFileName;
      if (name == "." || name == "..") continue;
      const bool isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
      const bool isLink = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
      if (isFolder) {
        if (!isLink) subfolders.push_back(name); // links to folders are not followed
      } else if (accept_(name) && (!isLink || FileExists(JoinPath(path, name)))) {
        walk_.Files.push_back(below.empty() ? name : below + "/" + name);
      }
    } while (::FindNextFileA(search, &found) != 0);
    const DWORD error = ::GetLastError();
    ::FindClose(search);
    if (error != ERROR_NO_MORE_FILES) return Fail(path, error);
    for (const auto& name : subfolders)
      if (!Walk(JoinPath(path, name), below.empty() ? name : below + "/" + name)) return false;
    return true;
  }

private:
  bool Fail(const std::string& path, DWORD error) {
    walk_.UnreadableFolder = path;
    walk_.Reason = ErrorText(error);
    return false;
  }

  const std::function<bool(const std::string&)>& accept_;
  TFolderWalk walk_;
};

} // namespace

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  const char last = folder.back();
  return IsSeparator(last) || (last == ':' && folder.size() == 2) ? folder + name : folder + "\\" + name;
}

std::string FileNameOf(const std::string& path) {
  const auto separator = path.find_last_of(kFolderSeparators);
  return separator == std::string::npos ? path : path.substr(separator + 1);
}

std::string FolderOfPath(const std::string& path) {
  const auto separator = path.find_last_of(kFolderSeparators);
  if (separator == std::string::npos) return {};
  std::string folder = path.substr(0, separator + 1);
  while (folder.size() > 1 && IsSeparator(folder.back()) && folder[folder.size() - 2] != ':')
    folder.pop_back();
  return folder;
}

bool IsFolder(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

void MakeFolders(const std::string& path) {
  if (path.empty() || IsFolder(path)) return;
  const std::string folder = FolderOfPath(path);
  if (folder != path) MakeFolders(folder);
  ::CreateDirectoryA(path.c_str(), nullptr);
}

TFolderWalk WalkFolder(const std::string& folder, const std::function<bool(const std::string& name)>& accept) {
  TWalker walker(accept);
  walker.Walk(folder, {});
  TFolderWalk walk = walker.TakeWalk();
  std::sort(walk.Files.begin(), walk.Files.end());
  return walk;
}

std::string NativeSeparators(std::string path) {
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

std::string ListTextInNarrowEncoding(std::string bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) return bytes.substr(3);
  if (!bytes.starts_with("\xFF\xFE")) return bytes;
  std::wstring wide((bytes.size() - 2) / 2, L'\0');
  for (std::size_t at = 0; at < wide.size(); ++at)
    wide[at] = static_cast<wchar_t>(static_cast<unsigned char>(bytes[2 + 2 * at]) |
                                    (static_cast<unsigned char>(bytes[3 + 2 * at]) << 8));
  if (wide.empty()) return {};
  const int length = ::WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                           nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(std::max(length, 0)), '\0');
  ::WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), narrow.data(), length, nullptr,
                        nullptr);
  return narrow;
}

TFileIdentity FileIdentityOf(const std::string& path) { return TIdentityLookup().Of(path); }

TFileIdentity TIdentityLookup::Of(const std::string& path) { return OfPath(path, 0); }

TFileIdentity TIdentityLookup::OfPath(const std::string& path, int) {
  TFileIdentity identity;
  if (ReadIdentity(path, identity)) return identity;
  const std::string name = FileNameOf(path), folder = FolderOfPath(path);
  if (name.empty() || folder == path) return {0, 0, PathKey(path)};
  identity = FolderIdentity(folder.empty() ? "." : folder);
  identity.Below = identity.Below.empty() ? ComparableName(name) : identity.Below + "\\" + ComparableName(name);
  return identity;
}

TFileIdentity TIdentityLookup::FolderIdentity(const std::string& folder) {
  if (const auto known = folders_.find(folder); known != folders_.end()) return known->second;
  return folders_[folder] = OfPath(folder, 0);
}

} // namespace vk0

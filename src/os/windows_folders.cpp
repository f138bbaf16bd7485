// Paths, folders and file identities on Windows, on the Unicode calls:
// paths are UTF-8 here and UTF-16 to the system.
#include "os/file_identity.h"
#include "os/folder_entries.h"
#include "os/folders.h"
#include "os/paths.h"
#include "os/platform.h"

#include "os/windows_api.h"
#include "os/windows_text.h"

#include <algorithm>

namespace vk0 {
namespace {

// The system's text for an error, without its closing line end.
std::string ErrorText(DWORD error) {
  char buffer[1024];
  DWORD length = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, buffer,
                                  sizeof buffer, nullptr);
  while (length > 0 && (buffer[length - 1] == '\n' || buffer[length - 1] == '\r' || buffer[length - 1] == ' '))
    --length;
  return std::string(buffer, length);
}

// A folder's entry as a walk sees it: a link to a folder (a reparse point)
// is not a folder to enter, a link to a file is a file while what it leads
// to exists.
TEntryKind KindOf(const std::string& path, DWORD attributes) {
  const bool isFolder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  const bool isLink = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  if (isFolder) return isLink ? TEntryKind::Other : TEntryKind::Folder;
  return !isLink || FileExists(path) ? TEntryKind::File : TEntryKind::Other;
}

// Volume serial number and file index of an existing file or folder, links
// followed. Asking for attributes only is not subject to other handles'
// sharing modes, so a file held exclusively can still be identified.
bool ReadIdentity(const std::string& path, TFileIdentity& identity) {
  const HANDLE file = ::CreateFileW(windows::SystemPath(path).c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = ::GetFileInformationByHandle(file, &info) != 0;
  ::CloseHandle(file);
  if (known)
    identity = {
        info.dwVolumeSerialNumber, (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow, {}};
  return known;
}

} // namespace

bool ListFolderEntries(const std::string& path, std::vector<TFolderEntry>& entries, std::string& reason) {
  WIN32_FIND_DATAW found{};
  const HANDLE search = ::FindFirstFileW(windows::SystemPath(JoinPath(path, "*")).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    reason = ErrorText(::GetLastError());
    return false;
  }
  do {
    const std::string name = windows::Utf8Of(found.cFileName);
    if (name != "." && name != "..") entries.push_back({name, KindOf(JoinPath(path, name), found.dwFileAttributes)});
  } while (::FindNextFileW(search, &found) != 0);
  const DWORD error = ::GetLastError();
  ::FindClose(search);
  if (error != ERROR_NO_MORE_FILES) reason = ErrorText(error);
  return error == ERROR_NO_MORE_FILES;
}

void MakeOneFolder(const std::string& path) { ::CreateDirectoryW(windows::SystemPath(path).c_str(), nullptr); }

bool IsFolder(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesW(windows::SystemPath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::string ListTextInNarrowEncoding(std::string bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF"))
    bytes.erase(0, 3);
  else if (bytes.starts_with("\xFF\xFE")) {
    std::wstring wide((bytes.size() - 2) / 2, L'\0');
    for (std::size_t at = 0; at < wide.size(); ++at)
      wide[at] = static_cast<wchar_t>(static_cast<unsigned char>(bytes[2 + 2 * at]) |
                                      (static_cast<unsigned char>(bytes[3 + 2 * at]) << 8));
    return windows::Utf8Of(wide);
  }
  if (windows::IsUtf8(bytes) || bytes.empty()) return bytes;
  const int size = static_cast<int>(bytes.size());
  const int length = ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(std::max(length, 0)), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, wide.data(), length);
  return windows::Utf8Of(wide);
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

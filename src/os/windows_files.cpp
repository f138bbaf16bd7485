// Saving's file operations on Windows (see file_primitives.h), on the
// Unicode calls: hidden temporaries made with CREATE_NEW, MoveFileEx, hard
// links for the file a move replaces, and a named mutex per folder.
#include "os/file_primitives.h"
#include "os/folders.h"

#include "os/paths.h"

#include "os/windows_api.h"
#include "os/windows_text.h"

#include <algorithm>
#include <cstdio>

namespace vk0::files {
namespace {

constexpr std::size_t kMaxBlock = 1u << 30; // the largest block handed to one WriteFile call
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// A file held for a moment by another handle (another conversion checking
// or moving it, a virus scanner) is waited for this long.
constexpr std::chrono::milliseconds kMomentaryHoldWait{500};

HANDLE AsHandle(THandle handle) { return reinterpret_cast<HANDLE>(handle); }
THandle FromHandle(HANDLE handle) { return reinterpret_cast<THandle>(handle); }

int Result(bool done) {
  if (done) return 0;
  const DWORD error = ::GetLastError();
  return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? kNameTaken : static_cast<int>(error);
}

// Repeats the attempt while it fails only because the file is held
// elsewhere; the last error stays the system's.
template <class Attempt> bool RepeatedWhileHeld(Attempt attempt, bool accessDeniedMeansHeld) {
  const auto deadline = std::chrono::steady_clock::now() + kMomentaryHoldWait;
  for (;;) {
    if (attempt()) return true;
    const DWORD error = ::GetLastError();
    const bool held = error == ERROR_SHARING_VIOLATION || (accessDeniedMeansHeld && error == ERROR_ACCESS_DENIED);
    if (!held || std::chrono::steady_clock::now() >= deadline) return false;
    ::Sleep(5);
    ::SetLastError(error);
  }
}

// Opens the file with the access, waiting out momentary holds; the error
// code when it cannot.
int OpenAndClose(const std::string& path, DWORD access, DWORD sharing, bool accessDeniedMeansHeld) {
  HANDLE file = INVALID_HANDLE_VALUE;
  const bool opened = RepeatedWhileHeld(
      [&] {
        file = ::CreateFileW(windows::SystemPath(path).c_str(), access, sharing, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
        return file != INVALID_HANDLE_VALUE;
      },
      accessDeniedMeansHeld);
  if (!opened) return static_cast<int>(::GetLastError());
  ::CloseHandle(file);
  return 0;
}

} // namespace

std::string FollowLinks(std::string path) { return path; }

TFileState InspectFile(const std::string& path) {
  // Asking for attributes only is not subject to other handles' sharing
  // modes, and opens a device or a pipe without waiting on it.
  const HANDLE file = ::CreateFileW(windows::SystemPath(path).c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    const bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    return {TFileKind::Missing, missing ? 0 : static_cast<int>(error)};
  }
  TFileState state{TFileKind::Other};
  BY_HANDLE_FILE_INFORMATION info{};
  if (::GetFileType(file) == FILE_TYPE_DISK && ::GetFileInformationByHandle(file, &info)) {
    state.Kind = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? TFileKind::Folder : TFileKind::Regular;
    state.Mode = info.dwFileAttributes & kKeptAttributes;
  }
  ::CloseHandle(file);
  return state;
}

int CheckWritable(const std::string& path) {
  // Opened as it would be to write it in place, share mode 0: what would
  // stop that stops the save, a file someone else holds open among them.
  return OpenAndClose(path, GENERIC_WRITE, 0, false);
}

int CheckReplaceable(const std::string& path) {
  const int error = OpenAndClose(path, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, true);
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? 0 : error;
}

TCreated CreateUnnamed(const std::string&) { return {kNoHandle, kUnsupported}; }

int NameUnnamed(THandle, const std::string&) { return kUnsupported; }

TCreated CreateExclusive(const std::string& path) {
  // Shared for deleting only: an interrupt's handler removes the temporary
  // while it is still open (it goes once the process's handle is closed).
  const HANDLE file = ::CreateFileW(windows::SystemPath(path).c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
  return file != INVALID_HANDLE_VALUE ? TCreated{FromHandle(file), 0} : TCreated{kNoHandle, Result(false)};
}

void TakeAttributes(THandle, const TFileState&) {} // taken when shown, by ShowAsPlaced

void ShowAsPlaced(const std::string& temporaryPath, const TFileState& old) {
  // No longer hidden, unless the file it replaces was.
  ::SetFileAttributesW(windows::SystemPath(temporaryPath).c_str(),
                       old.Mode != 0 ? static_cast<DWORD>(old.Mode) : FILE_ATTRIBUTE_NORMAL);
}

bool WriteAll(THandle handle, const void* data, std::size_t count) {
  const auto* source = static_cast<const unsigned char*>(data);
  while (count > 0) {
    const DWORD wanted = static_cast<DWORD>(std::min(count, kMaxBlock));
    DWORD written = 0;
    if (!::WriteFile(AsHandle(handle), source, wanted, &written, nullptr) || written == 0) return false;
    source += written;
    count -= written;
  }
  return true;
}

void FlushData(THandle, std::uint64_t, std::size_t) {} // a move on Windows does not wait for the data

bool CloseFile(THandle handle) { return ::CloseHandle(AsHandle(handle)) != 0; }

int MoveReplacing(const std::string& from, const std::string& to) {
  const bool moved = RepeatedWhileHeld(
      [&] {
        return ::MoveFileExW(windows::SystemPath(from).c_str(), windows::SystemPath(to).c_str(),
                             MOVEFILE_REPLACE_EXISTING) != 0;
      },
      true);
  return Result(moved);
}

int Exchange(const std::string&, const std::string&) { return kUnsupported; }

int LinkFile(const std::string& existing, const std::string& link) {
  return Result(::CreateHardLinkW(windows::SystemPath(link).c_str(), windows::SystemPath(existing).c_str(), nullptr) !=
                0);
}

int RemoveFile(const std::string& path) { return Result(::DeleteFileW(windows::SystemPath(path).c_str()) != 0); }

bool IsOwnRegularFile(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)) == 0;
}

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found{};
  const HANDLE search = ::FindFirstFileW(windows::SystemPath(JoinPath(folder, "*")).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do names.push_back(windows::Utf8Of(found.cFileName));
  while (::FindNextFileW(search, &found));
  ::FindClose(search);
  return names;
}

std::uint64_t CurrentProcessId() { return ::GetCurrentProcessId(); }

bool ProcessMayBeAlive(std::uint64_t processId) {
  if (processId > 0xFFFFFFFFull) return true;
  const HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(processId));
  if (process == nullptr) return ::GetLastError() != ERROR_INVALID_PARAMETER;
  // A process that has ended but is still held open by someone exists
  // only as a record: it writes nothing more.
  const bool running = ::WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  ::CloseHandle(process);
  return running;
}

TFolderLock OpenFolderLock(const std::string& folder) {
  // The mutex's name: the folder's PathKey, hashed (FNV-1a), since a name
  // may hold no backslash.
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : PathKey(folder)) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  char name[64];
  std::snprintf(name, sizeof name, "vk0-to-obj placing %016llx", static_cast<unsigned long long>(hash));
  const HANDLE mutex = ::CreateMutexA(nullptr, FALSE, name);
  return {name, mutex == nullptr ? kNoHandle : FromHandle(mutex)}; // no mutex: moved unlocked
}

bool TakeFolderLock(const TFolderLock& lock, std::chrono::steady_clock::time_point deadline) {
  if (lock.Handle == kNoHandle) return true;
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  const DWORD result =
      ::WaitForSingleObject(AsHandle(lock.Handle), static_cast<DWORD>(std::max<std::int64_t>(left.count(), 0)));
  return result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
}

void ReleaseFolderLock(const TFolderLock& lock) noexcept {
  if (lock.Handle == kNoHandle) return;
  ::ReleaseMutex(AsHandle(lock.Handle)); // refused, harmlessly, where it was never taken
  ::CloseHandle(AsHandle(lock.Handle));
}

std::string ErrorText(int error) {
  const DWORD code = error == kNameTaken     ? ERROR_FILE_EXISTS
                     : error == kUnsupported ? ERROR_NOT_SUPPORTED
                                             : static_cast<DWORD>(error);
  char buffer[1024];
  const DWORD length = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                        buffer, sizeof buffer, nullptr);
  return std::string(buffer, length);
}

} // namespace vk0::files

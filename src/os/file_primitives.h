// The file operations that saving (os/output_file.cpp) is built from, each
// one system call or a few: each system implements them in its own file
// (posix_files.cpp, windows_files.cpp). Results are the system's error
// codes (errno or GetLastError), 0 for success.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vk0::files {

// Something is already at the new name.
inline constexpr int kNameTaken = -2;
// The system or the file system cannot do it.
inline constexpr int kUnsupported = -3;

// An open file: a descriptor on Linux, a HANDLE on Windows; -1 for none.
using THandle = std::intptr_t;
inline constexpr THandle kNoHandle = -1;

// What lies at a path, its symbolic links followed.
enum class TFileKind { Missing, Regular, Folder, Other };
struct TFileState {
  TFileKind Kind = TFileKind::Missing;
  int Error = 0;           // why the path could not be looked at, else 0
  unsigned long Mode = 0;  // Linux: permission bits; Windows: attributes
  unsigned long Owner = 0; // Linux: the owner and group
  unsigned long Group = 0;
};

// The path with the symbolic links at its end followed (Linux; on Windows
// the path as given).
std::string FollowLinks(std::string path);
TFileState InspectFile(const std::string& path);
// Whether the file could be opened for writing, found without waiting.
int CheckWritable(const std::string& path);
// Whether the file could be moved over now: a sticky folder's other
// users' files cannot (Linux), nor a file open without delete sharing
// (Windows).
int CheckReplaceable(const std::string& path);

struct TCreated {
  THandle Handle = kNoHandle;
  int Error = 0;
};
// An unnamed file in the folder, named later by NameUnnamed; an Error of
// kUnsupported where the system or the folder has none.
TCreated CreateUnnamed(const std::string& folder);
int NameUnnamed(THandle handle, const std::string& path);
// A new file at the path, refused if anything is there; hidden on Windows.
TCreated CreateExclusive(const std::string& path);
// The new file takes the permission bits and owner of the file it
// replaces (Linux, while it is open; nothing on Windows). A wish: the
// system may refuse it.
void TakeAttributes(THandle handle, const TFileState& old);
// The temporary, closed, stops being hidden and takes the attributes kept
// from the file it replaces (Windows; nothing on Linux).
void ShowAsPlaced(const std::string& temporaryPath, const TFileState& old);

bool WriteAll(THandle handle, const void* data, std::size_t count);
// Starts writing count bytes of the file's data from offset to the disk
// (Linux; nothing on Windows), without waiting for them, so that the data
// is on its way before the file is placed. A large file's pieces are
// started as they are written (os/writeback.h).
void FlushData(THandle handle, std::uint64_t offset, std::size_t count);
// Whether FlushData does anything on this system.
#ifdef _WIN32
inline constexpr bool kFlushesData = false;
#else
inline constexpr bool kFlushesData = true;
#endif
bool CloseFile(THandle handle);

// Moves the file over the target, replacing it in one step.
int MoveReplacing(const std::string& from, const std::string& to);
// Swaps two existing files in one step; kUnsupported where the system
// or the file system cannot.
int Exchange(const std::string& first, const std::string& second);
// A second name for an existing file.
int LinkFile(const std::string& existing, const std::string& link);
int RemoveFile(const std::string& path);
// True when the path itself (a link not followed) is a regular file that
// the user owns (Linux; on Windows any regular file that is no link).
bool IsOwnRegularFile(const std::string& path);

// The names in a folder (without the folder), or none where it cannot be
// read.
std::vector<std::string> FolderEntries(const std::string& folder);

std::uint64_t CurrentProcessId();
// False only when the system says no such process exists.
bool ProcessMayBeAlive(std::uint64_t processId);

// The lock every conversion takes on a folder while it moves files into
// it: an advisory lock on the folder (Linux) or a named mutex (Windows).
// Key tells two folders apart, so that one is locked once.
struct TFolderLock {
  std::string Key;
  THandle Handle = kNoHandle;
};
TFolderLock OpenFolderLock(const std::string& folder);
// True once held, false when the deadline passed first; a lock the system
// cannot give is taken as held. The wait is the system's own, not a
// series of tries.
bool TakeFolderLock(const TFolderLock& lock, std::chrono::steady_clock::time_point deadline);
void ReleaseFolderLock(const TFolderLock& lock) noexcept;

// The system's text for an error code.
std::string ErrorText(int error);

} // namespace vk0::files

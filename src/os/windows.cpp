// The operating-system layer on Windows, on the ANSI ("A") calls, so paths
// and texts are single bytes in the user's code page.
#include "errors/errors.h"
#include "os/decimal_symbol.h"
#include "os/file_identity.h"
#include "os/input_file.h"
#include "os/interrupts.h"
#include "os/memory.h"
#include "os/output_file.h"
#include "os/paths.h"
#include "os/terminal.h"
#include "os/thread_locale.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <io.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <new>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace vk0 {
namespace {

// A read of a negative byte count reaches the system as a count of nearly
// 4 GB into a buffer that cannot hold it; Windows refuses such a read with
// ERROR_NOACCESS (998, "Invalid access to memory location"). The code is
// raised directly rather than provoked.
constexpr int kNegativeReadError = ERROR_NOACCESS;

// The largest block handed to one ReadFile or WriteFile call.
constexpr std::size_t kMaxBlock = 1u << 30;

HANDLE AsHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }
std::intptr_t FromHandle(HANDLE handle) { return reinterpret_cast<std::intptr_t>(handle); }

int LastErrorCode() { return static_cast<int>(::GetLastError()); }

// The system's text for an error; empty when the system has none.
std::string SystemErrorText(DWORD error) {
  char buffer[1024];
  const DWORD length =
      ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                       0, buffer, sizeof buffer, nullptr);
  return std::string(buffer, length);
}

[[noreturn]] void RaiseCreateError(const std::string& path, DWORD error) {
  throw EFCreateError(FullPath(path), SystemErrorText(error));
}

} // namespace

// ---- TInputFile -----------------------------------------------------------

TInputFile::TInputFile(const std::string& path) {
  const HANDLE file =
      ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) throw EInOutError(LastErrorCode());
  handle_ = FromHandle(file);
}

TInputFile::~TInputFile() { ::CloseHandle(AsHandle(handle_)); }

void TInputFile::Read(void* buffer, std::size_t count) {
  auto* target = static_cast<unsigned char*>(buffer);
  while (count > 0) {
    const DWORD wanted = static_cast<DWORD>(std::min(count, kMaxBlock));
    DWORD got = 0;
    if (!::ReadFile(AsHandle(handle_), target, wanted, &got, nullptr))
      throw EInOutError(LastErrorCode());
    if (got == 0) throw EInOutError(io_code::kReadBeyondEnd);
    target += got;
    count -= got;
  }
}

std::uint64_t TInputFile::Remaining() const {
  // A pipe or a device has no known end: as much as anyone asks for.
  if (::GetFileType(AsHandle(handle_)) != FILE_TYPE_DISK)
    return std::numeric_limits<std::uint64_t>::max();
  LARGE_INTEGER size{}, position{}, zero{};
  if (!::GetFileSizeEx(AsHandle(handle_), &size) ||
      !::SetFilePointerEx(AsHandle(handle_), zero, &position, FILE_CURRENT) ||
      size.QuadPart < position.QuadPart)
    return 0;
  return static_cast<std::uint64_t>(size.QuadPart - position.QuadPart);
}

void TInputFile::RaiseNegativeRead() { throw EInOutError(kNegativeReadError); }

// ---- Zeroed memory ---------------------------------------------------------

namespace {

// Blocks from this size on are reserved and committed from the system,
// which hands out zero pages as they are first touched; smaller ones come
// from calloc.
constexpr std::size_t kVirtualBlockMinimum = 256 * 1024;
constexpr std::size_t kWholeBlockMaximum = 2 * 1024 * 1024;

} // namespace

void PrepareForWriting(void* start, std::size_t bytes) noexcept {
  // Locking a range brings all its pages in with one call; unlocking at
  // once leaves them there. Where the system refuses the lock (a working
  // set too small for the range), pages come as they are written.
  if (start == nullptr || bytes == 0) return;
  if (::VirtualLock(start, bytes)) ::VirtualUnlock(start, bytes);
}

void* AllocateZeroed(std::size_t bytes) {
  if (bytes < kVirtualBlockMinimum) {
    void* block = std::calloc(bytes == 0 ? 1 : bytes, 1);
    if (block == nullptr) throw std::bad_alloc();
    return block;
  }
  void* block = ::VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (block == nullptr) throw std::bad_alloc();
  // A block the size of a large page at most is brought in whole now, in
  // one call, as one large page would be at its first write; larger ones
  // are paid for as they fill.
  if (bytes <= kWholeBlockMaximum) PrepareForWriting(block, bytes);
  return block;
}

void ReleaseZeroed(void* block, std::size_t bytes) noexcept {
  if (block == nullptr) return;
  if (bytes < kVirtualBlockMinimum)
    std::free(block);
  else
    ::VirtualFree(block, 0, MEM_RELEASE);
}

// ---- TOutputFile ----------------------------------------------------------

namespace {

constexpr int kNameAttempts = 100; // unique names tried before giving up
constexpr std::size_t kSuffixLength = 6;
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// A file held for a moment by another handle (another conversion checking
// or moving it, a virus scanner) is waited for this long.
constexpr std::chrono::milliseconds kMomentaryHoldWait{500};

// Repeats the attempt while it fails only because the file is held
// elsewhere; the last error stays the system's.
template <class Attempt>
bool RepeatedWhileHeld(Attempt attempt, bool accessDeniedMeansHeld) {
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

// The full path's folder, with its closing backslash.
std::string FolderOf(const std::string& path) {
  const std::string full = FullPath(path);
  return full.substr(0, full.find_last_of("\\/") + 1);
}

// A name for a temporary beside the file, unlikely to be taken:
// ".NAME.XXXXXX". It is made hidden when created.
std::string HiddenNameBeside(const std::string& path) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device device;
  LARGE_INTEGER counter{};
  ::QueryPerformanceCounter(&counter);
  std::mt19937_64 random(device() ^ ::GetCurrentProcessId() ^ static_cast<std::uint64_t>(counter.QuadPart));
  std::string suffix(kSuffixLength, ' ');
  for (char& letter : suffix) letter = kLetters[random() % (sizeof kLetters - 1)];
  const std::string full = FullPath(path);
  const std::size_t nameStart = full.find_last_of("\\/") + 1;
  return full.substr(0, nameStart) + "." + full.substr(nameStart) + "." + suffix;
}

// The path as Windows compares names: lower case in the user's code page.
std::string LowerCase(std::string text) {
  if (!text.empty()) ::CharLowerBuffA(text.data(), static_cast<DWORD>(text.size()));
  return text;
}

// Every conversion takes a named mutex for a target's folder while it moves
// its files into it. Mutexes left by a conversion that ended are released
// by the system.
class TFolderLocks {
public:
  struct TFolder {
    std::string Path;
    const std::string* GivenPath; // the first output placed there, for the message
  };
  TFolderLocks(const std::vector<TFolder>& folders, std::chrono::milliseconds wait);
  ~TFolderLocks() { Release(); }
  TFolderLocks(const TFolderLocks&) = delete;
  TFolderLocks& operator=(const TFolderLocks&) = delete;

private:
  void Release() noexcept {
    for (const HANDLE mutex : held_) {
      ::ReleaseMutex(mutex);
      ::CloseHandle(mutex);
    }
    held_.clear();
  }
  std::vector<HANDLE> held_;
};

// The mutex's name: the folder's full path in lower case, hashed (FNV-1a),
// since a name may hold no backslash.
std::string MutexNameFor(const std::string& folder) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : LowerCase(folder)) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  char name[64];
  std::snprintf(name, sizeof name, "vk0-to-obj placing %016llx", static_cast<unsigned long long>(hash));
  return name;
}

TFolderLocks::TFolderLocks(const std::vector<TFolder>& folders, std::chrono::milliseconds wait) {
  std::vector<std::pair<std::string, const std::string*>> names;
  for (const TFolder& folder : folders) {
    std::string name = MutexNameFor(folder.Path);
    if (std::none_of(names.begin(), names.end(), [&](const auto& known) { return known.first == name; }))
      names.emplace_back(std::move(name), folder.GivenPath);
  }
  // Always in the same order, so two runs that need the same two folders
  // never each hold one and wait for the other.
  std::sort(names.begin(), names.end());
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (const auto& [name, givenPath] : names) {
    const HANDLE mutex = ::CreateMutexA(nullptr, FALSE, name.c_str());
    if (mutex == nullptr) continue; // moved unlocked
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    const DWORD result = ::WaitForSingleObject(mutex, static_cast<DWORD>(std::max<std::int64_t>(left.count(), 0)));
    if (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED) {
      held_.push_back(mutex);
      continue;
    }
    ::CloseHandle(mutex);
    Release(); // no destructor after a throw
    throw EOutputBusyError(FullPath(*givenPath));
  }
}

} // namespace

TOutputFile::TOutputFile(const std::string& targetPath)
    : handle_(kNoHandle), givenPath_(targetPath), targetPath_(targetPath) {
  // The file is opened as it would be to write it in place, share mode 0,
  // and closed again: what would stop that stops the save with the same
  // error, a file someone else holds open among them.
  HANDLE existing = INVALID_HANDLE_VALUE;
  RepeatedWhileHeld(
      [&] {
        existing = ::CreateFileA(targetPath_.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
        return existing != INVALID_HANDLE_VALUE;
      },
      false);
  const DWORD openError = existing == INVALID_HANDLE_VALUE ? ::GetLastError() : 0;
  if (openError != 0 && openError != ERROR_FILE_NOT_FOUND && openError != ERROR_PATH_NOT_FOUND)
    RaiseCreateError(givenPath_, openError);
  if (existing != INVALID_HANDLE_VALUE && ::GetFileType(existing) != FILE_TYPE_DISK) {
    handle_ = FromHandle(existing); // a device is written as it is
    return;
  }
  const bool exists = existing != INVALID_HANDLE_VALUE;
  if (exists) ::CloseHandle(existing);
  const DWORD attributes = exists ? ::GetFileAttributesA(targetPath_.c_str()) : INVALID_FILE_ATTRIBUTES;
  targetMode_ = attributes != INVALID_FILE_ATTRIBUTES && (attributes & kKeptAttributes) != 0
                    ? attributes & kKeptAttributes
                    : FILE_ATTRIBUTE_NORMAL;

  const int error = CreateTemporary();
  if (error == 0) return;
  if (!exists || (error != ERROR_ACCESS_DENIED && error != ERROR_WRITE_PROTECT))
    RaiseCreateError(givenPath_, static_cast<DWORD>(error));
  // No temporary can be made in the folder, but the file there can be
  // written: it is emptied and written in place.
  const HANDLE file = ::CreateFileA(targetPath_.c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) RaiseCreateError(givenPath_, ::GetLastError());
  handle_ = FromHandle(file);
}

// Returns 0, or the system's error code when no temporary could be made.
int TOutputFile::CreateTemporary() {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string name = HiddenNameBeside(targetPath_);
    const HANDLE file =
        ::CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      handle_ = FromHandle(file);
      kind_ = TKind::Named;
      temporaryPath_ = std::move(name);
      return 0;
    }
    const DWORD error = ::GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return static_cast<int>(error);
  }
  return ERROR_FILE_EXISTS;
}

void TOutputFile::Discard() noexcept {
  const HANDLE file = AsHandle(std::exchange(handle_, kNoHandle));
  if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
  if (state_ != TState::Placed && kind_ == TKind::Named) ::DeleteFileA(temporaryPath_.c_str());
  state_ = TState::Placed;
}

void TOutputFile::Write(const void* data, std::size_t count) {
  if (state_ != TState::Open) throw EWriteError();
  const auto* source = static_cast<const unsigned char*>(data);
  while (count > 0) {
    const DWORD wanted = static_cast<DWORD>(std::min(count, kMaxBlock));
    DWORD written = 0;
    if (!::WriteFile(AsHandle(handle_), source, wanted, &written, nullptr) || written == 0)
      throw EWriteError();
    source += written;
    count -= written;
  }
}

void TOutputFile::Close() {
  if (state_ != TState::Open) return;
  state_ = TState::Complete;
  const HANDLE file = AsHandle(std::exchange(handle_, kNoHandle));
  if (!::CloseHandle(file)) throw EWriteError();
}

void TOutputFile::Place() {
  if (state_ == TState::Placed) return;
  if (kind_ == TKind::Named) {
    // No longer hidden, unless the file it replaces was.
    ::SetFileAttributesA(temporaryPath_.c_str(), static_cast<DWORD>(targetMode_));
    const auto move = [&] {
      return ::MoveFileExA(temporaryPath_.c_str(), targetPath_.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
    };
    if (!RepeatedWhileHeld(move, true))
      RaiseCreateError(givenPath_, ::GetLastError()); // the temporary goes with the output
  }
  state_ = TState::Placed;
}

void PlaceOutputs(std::initializer_list<TOutputFile*> outputs, std::chrono::milliseconds wait) {
  std::vector<TFolderLocks::TFolder> folders;
  for (TOutputFile* output : outputs) {
    output->Close();
    if (output->kind_ != TOutputFile::TKind::InPlace) folders.push_back({FolderOf(output->targetPath_), &output->givenPath_});
  }
  const TFolderLocks locks(folders, wait);
  const TInterruptsHeld hold; // an interrupt waits until the whole set is placed
  for (TOutputFile* output : outputs) output->Place();
}

// ---- Paths ----------------------------------------------------------------

std::string FullPath(const std::string& path) {
  std::string full(MAX_PATH, '\0');
  for (;;) {
    const DWORD length = ::GetFullPathNameA(path.c_str(), static_cast<DWORD>(full.size()),
                                            full.data(), nullptr);
    if (length == 0) return path;
    if (length < full.size()) {
      full.resize(length);
      return full;
    }
    full.resize(length); // the size needed, terminating zero included
  }
}

bool FileExists(const std::string& path) {
  if (path.empty()) return false;
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool SameFile(const std::string& first, const std::string& second) {
  const TFileIdentity identity = FileIdentityOf(first);
  return identity.Below.empty() && identity == FileIdentityOf(second); // an existing file's has no names below
}

bool SamePath(const std::string& first, const std::string& second) {
  return FileIdentityOf(first) == FileIdentityOf(second);
}

std::string ProgramPath() {
  std::string path(MAX_PATH, '\0');
  for (;;) {
    const DWORD length =
        ::GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return std::string();
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2); // cut short: try again with more room
  }
}

// ---- Locale ---------------------------------------------------------------

char ReadUserDecimalSymbol() {
  // Room for one character and its terminating zero: a longer symbol makes
  // the call fail, and "." stands in for it.
  char symbol[2] = {};
  if (::GetLocaleInfoA(::GetThreadLocale(), LOCALE_SDECIMAL, symbol, sizeof symbol) == 0 ||
      symbol[0] == '\0')
    return '.';
  return symbol[0];
}

void ResetThreadLocale() { ::SetThreadLocale(LOCALE_USER_DEFAULT); }

// ---- Terminal -------------------------------------------------------------

// A console answers GetConsoleMode; files, pipes and the NUL device do not.
bool IsTerminal(std::FILE* stream) {
  if (stream == nullptr) return false;
  const int descriptor = ::_fileno(stream);
  if (descriptor < 0) return false;
  const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(descriptor));
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) != 0;
}

} // namespace vk0

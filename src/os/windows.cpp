// The operating-system layer on Windows, on the Unicode ("W") calls: paths
// are UTF-8 inside and UTF-16 to the system (windows_text.h); texts from
// the system (the decimal symbol) stay in the user's code page. Saving's
// file operations are in windows_files.cpp.
#include "errors/errors.h"
#include "os/decimal_symbol.h"
#include "os/file_identity.h"
#include "os/input_file.h"
#include "os/memory.h"
#include "os/paths.h"
#include "os/terminal.h"
#include "os/thread_locale.h"

#include "os/windows_api.h"
#include "os/windows_text.h"

#include <io.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <new>
#include <string>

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

} // namespace

// ---- TInputFile -----------------------------------------------------------

TInputFile::TInputFile(const std::string& path) {
  const HANDLE file = ::CreateFileW(windows::SystemPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) throw EInOutError(LastErrorCode());
  handle_ = FromHandle(file);
}

TInputFile::~TInputFile() { ::CloseHandle(AsHandle(handle_)); }

void TInputFile::Read(void* buffer, std::size_t count) {
  auto* target = static_cast<unsigned char*>(buffer);
  while (count > 0) {
    const DWORD wanted = static_cast<DWORD>(std::min(count, kMaxBlock));
    DWORD got = 0;
    if (!::ReadFile(AsHandle(handle_), target, wanted, &got, nullptr)) throw EInOutError(LastErrorCode());
    if (got == 0) throw EInOutError(io_code::kReadBeyondEnd);
    target += got;
    count -= got;
  }
}

std::size_t TInputFile::ReadSome(void* buffer, std::size_t count) {
  DWORD got = 0;
  if (::ReadFile(AsHandle(handle_), buffer, static_cast<DWORD>(std::min(count, kMaxBlock)), &got, nullptr)) return got;
  // A pipe whose writer has gone has ended.
  if (::GetLastError() == ERROR_BROKEN_PIPE) return 0;
  throw EInOutError(LastErrorCode());
}

std::uint64_t TInputFile::Remaining() const {
  // A pipe or a device has no known end: as much as anyone asks for.
  if (::GetFileType(AsHandle(handle_)) != FILE_TYPE_DISK) return std::numeric_limits<std::uint64_t>::max();
  LARGE_INTEGER size{}, position{}, zero{};
  if (!::GetFileSizeEx(AsHandle(handle_), &size) ||
      !::SetFilePointerEx(AsHandle(handle_), zero, &position, FILE_CURRENT) || size.QuadPart < position.QuadPart)
    return 0;
  return static_cast<std::uint64_t>(size.QuadPart - position.QuadPart);
}

bool TInputFile::IsRegularFile() const { return ::GetFileType(AsHandle(handle_)) == FILE_TYPE_DISK; }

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

// ---- Paths ----------------------------------------------------------------

std::string FullPath(const std::string& path) {
  const std::wstring wide = windows::WidePath(path);
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0) return path;
    if (length < full.size()) {
      full.resize(length);
      return windows::Utf8Of(full);
    }
    full.resize(length); // the size needed, terminating zero included
  }
}

std::string ShownPath(const std::string& path) {
  std::string bytes;
  return windows::CodePageBytesOf(windows::WidePath(path), bytes) ? bytes : path;
}

bool FileExists(const std::string& path) {
  if (path.empty()) return false;
  const DWORD attributes = ::GetFileAttributesW(windows::SystemPath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool SameFile(const std::string& first, const std::string& second) {
  const TFileIdentity identity = FileIdentityOf(first);
  return identity.Below.empty() && identity == FileIdentityOf(second); // an existing file's has no names below
}

std::string ComparableName(std::string name) {
  std::wstring wide = windows::WidePath(name);
  if (wide.empty()) return name;
  ::CharLowerBuffW(wide.data(), static_cast<DWORD>(wide.size()));
  return windows::Utf8Of(wide);
}

std::string ProgramPath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return std::string();
    if (length < path.size()) {
      path.resize(length);
      return windows::Utf8Of(path);
    }
    path.resize(path.size() * 2); // cut short: try again with more room
  }
}

// ---- Locale ---------------------------------------------------------------

char ReadUserDecimalSymbol() {
  // Room for one character and its terminating zero: a longer symbol makes
  // the call fail, and "." stands in for it.
  char symbol[2] = {};
  if (::GetLocaleInfoA(::GetThreadLocale(), LOCALE_SDECIMAL, symbol, sizeof symbol) == 0 || symbol[0] == '\0')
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

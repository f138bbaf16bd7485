// The operating-system layer on Linux. Besides POSIX it uses what only
// Linux has: /proc/self/exe for the program's path and madvise's
// MADV_HUGEPAGE and MADV_POPULATE_WRITE advice for large zeroed blocks.
// Saving's file operations are in posix_files.cpp.
#include "errors/errors.h"
#include "os/decimal_symbol.h"
#include "os/folders.h"
#include "os/input_file.h"
#include "os/memory.h"
#include "os/paths.h"
#include "os/terminal.h"

#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <langinfo.h>
#include <limits>
#include <locale.h>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vk0 {
namespace {

bool FolderOfPathExists(const std::string& path) {
  const std::string folder = FolderOfPath(path);
  return folder.empty() || IsFolder(folder); // empty: the current folder
}

int OpenErrorCode(int error, const std::string& path) {
  switch (error) {
  case ENOENT: return FolderOfPathExists(path) ? io_code::kFileNotFound : io_code::kInvalidFilename;
  case ENOTDIR:
  case ENAMETOOLONG: return io_code::kInvalidFilename;
  case EACCES:
  case EPERM:
  case EISDIR: return io_code::kAccessDenied;
  case EMFILE:
  case ENFILE: return io_code::kTooManyOpenFiles;
  default: return error;
  }
}

int ReadErrorCode(int error) { return error == EISDIR ? io_code::kAccessDenied : error; }

} // namespace

// ---- TInputFile -----------------------------------------------------------

TInputFile::TInputFile(const std::string& path) {
  // Non-blocking only while opening, so that a pipe with no writer is an
  // empty file rather than a wait without end.
  int fd;
  do fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) throw EInOutError(OpenErrorCode(errno, path));
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(fd);
    throw EInOutError(io_code::kAccessDenied);
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  handle_ = fd;
}

TInputFile::~TInputFile() { ::close(static_cast<int>(handle_)); }

void TInputFile::Read(void* buffer, std::size_t count) {
  auto* target = static_cast<unsigned char*>(buffer);
  while (count > 0) {
    const ssize_t got = ::read(static_cast<int>(handle_), target, count);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw EInOutError(ReadErrorCode(errno));
    }
    if (got == 0) throw EInOutError(io_code::kReadBeyondEnd);
    target += got;
    count -= static_cast<std::size_t>(got);
  }
}

std::size_t TInputFile::ReadSome(void* buffer, std::size_t count) {
  for (;;) {
    const ssize_t got = ::read(static_cast<int>(handle_), buffer, count);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) throw EInOutError(ReadErrorCode(errno));
  }
}

std::uint64_t TInputFile::Remaining() const {
  // A pipe or a device has no known end: as much as anyone asks for.
  const int fd = static_cast<int>(handle_);
  struct stat info {};
  if (::fstat(fd, &info) != 0) return 0;
  if (!S_ISREG(info.st_mode)) return std::numeric_limits<std::uint64_t>::max();
  const off_t position = ::lseek(fd, 0, SEEK_CUR);
  if (position < 0 || info.st_size < position) return 0;
  return static_cast<std::uint64_t>(info.st_size - position);
}

bool TInputFile::IsRegularFile() const {
  struct stat info {};
  return ::fstat(static_cast<int>(handle_), &info) == 0 && S_ISREG(info.st_mode);
}

void TInputFile::RaiseNegativeRead() { throw EInOutError(EINVAL); }

// ---- Zeroed memory ---------------------------------------------------------

namespace {

// Blocks from this size on are mapped from the system, which hands out
// zero pages lazily; smaller ones come from calloc.
constexpr std::size_t kMappedBlockMinimum = 256 * 1024;
constexpr std::size_t kHugePageSize = 2 * 1024 * 1024;

std::size_t MappedLength(std::size_t bytes) {
  const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  return (bytes + page - 1) / page * page;
}

// A block is rounded up to whole huge pages when that adds at most a
// quarter to it: one huge page costs far less to touch than the 512 small
// pages it replaces, which matters more than the few bytes it adds.
std::size_t HugePageLength(std::size_t length) {
  const std::size_t rounded = (length + kHugePageSize - 1) / kHugePageSize * kHugePageSize;
  return rounded - length <= length / 4 ? rounded : 0;
}

// Maps length bytes starting on a huge-page boundary, so that the kernel
// can back every whole 2 MiB stretch with one huge page.
void* MapHugePageAligned(std::size_t length) {
  const std::size_t reserved = length + kHugePageSize;
  void* mapped = ::mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  const auto address = reinterpret_cast<std::uintptr_t>(mapped);
  const auto aligned = (address + kHugePageSize - 1) & ~(kHugePageSize - 1);
  const std::size_t head = aligned - address;
  const std::size_t tail = reserved - head - length;
  if (head > 0) ::munmap(mapped, head);
  if (tail > 0) ::munmap(reinterpret_cast<void*>(aligned + length), tail);
  auto* block = reinterpret_cast<void*>(aligned);
  ::madvise(block, length, MADV_HUGEPAGE); // only advice: without it, small pages
  return block;
}

} // namespace

void* AllocateZeroed(std::size_t bytes) {
  if (bytes < kMappedBlockMinimum) {
    void* block = std::calloc(bytes == 0 ? 1 : bytes, 1);
    if (block == nullptr) throw std::bad_alloc();
    return block;
  }
  if (bytes > std::numeric_limits<std::size_t>::max() / 2) throw std::bad_alloc();
  const std::size_t length = MappedLength(bytes);
  const std::size_t hugeLength = HugePageLength(length);
  void* block = hugeLength > 0 ? MapHugePageAligned(hugeLength)
                               : ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (block == nullptr || block == MAP_FAILED) throw std::bad_alloc();
  return block;
}

void ReleaseZeroed(void* block, std::size_t bytes) noexcept {
  if (block == nullptr) return;
  if (bytes < kMappedBlockMinimum) {
    std::free(block);
    return;
  }
  const std::size_t length = MappedLength(bytes);
  const std::size_t hugeLength = HugePageLength(length);
  ::munmap(block, hugeLength > 0 ? hugeLength : length);
}

void PrepareForWriting(void* start, std::size_t bytes) noexcept {
#ifdef MADV_POPULATE_WRITE
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto first = reinterpret_cast<std::uintptr_t>(start) / page * page;
  const auto end = reinterpret_cast<std::uintptr_t>(start) + bytes;
  if (bytes > 0) ::madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#else
  (void)start;
  (void)bytes;
#endif
}

// ---- Paths ----------------------------------------------------------------

std::string FullPath(const std::string& path) {
  std::error_code error;
  std::filesystem::path full = std::filesystem::absolute(std::filesystem::path(path), error);
  if (error) full = std::filesystem::path(path);
  return full.lexically_normal().string();
}

bool FileExists(const std::string& path) {
  struct stat info {};
  return !path.empty() && ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool SameFile(const std::string& first, const std::string& second) {
  struct stat a {
  }, b{};
  return ::stat(first.c_str(), &a) == 0 && ::stat(second.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

std::string ComparableName(std::string name) { return name; }

std::string ShownPath(const std::string& path) { return path; }

std::string ProgramPath() {
  std::error_code error;
  const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : path.string();
}

// ---- Locale ---------------------------------------------------------------

char ReadUserDecimalSymbol() {
  // newlocale with "" resolves LC_ALL, LC_NUMERIC and LANG as setlocale
  // would, without touching the process's own C locale.
  locale_t user = ::newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
  if (user == static_cast<locale_t>(0)) return '.';
  const char* radix = ::nl_langinfo_l(RADIXCHAR, user);
  const char symbol = radix != nullptr && radix[0] != '\0' && radix[1] == '\0' ? radix[0] : '.';
  ::freelocale(user);
  return symbol;
}

// ---- Terminal -------------------------------------------------------------

bool IsTerminal(std::FILE* stream) { return stream != nullptr && ::isatty(::fileno(stream)) == 1; }

} // namespace vk0

// The operating-system layer on Linux. Besides POSIX it uses what only
// Linux has: /proc/self/exe for the program's path, O_TMPFILE files named
// through /proc/self/fd when they are placed, and madvise's MADV_HUGEPAGE
// and MADV_POPULATE_WRITE advice for large zeroed blocks.
#include "errors/errors.h"
#include "os/decimal_symbol.h"
#include "os/file_identity.h"
#include "os/input_file.h"
#include "os/interrupts.h"
#include "os/memory.h"
#include "os/output_file.h"
#include "os/paths.h"
#include "os/terminal.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <langinfo.h>
#include <limits>
#include <locale.h>
#include <new>
#include <random>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <fcntl.h>

namespace vk0 {
namespace {

bool FolderOfPathExists(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return true; // the current folder
  const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
  struct stat info {};
  return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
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

int ReadErrorCode(int error) {
  return error == EISDIR ? io_code::kAccessDenied : error;
}

[[noreturn]] void RaiseCreateError(const std::string& path, int error) {
  throw EFCreateError(FullPath(path), std::strerror(error));
}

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
  void* block = hugeLength > 0
                    ? MapHugePageAligned(hugeLength)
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

// ---- TOutputFile ----------------------------------------------------------

namespace {

constexpr int kMaxLinkDepth = 40;   // as the system's own limit on links in a row
constexpr int kNameAttempts = 100;  // unique names tried before giving up
constexpr std::size_t kMaxNameLength = 255;
constexpr std::size_t kSuffixLength = 6;

// The path with the symbolic links at its end followed, so that a file is
// replaced where it really lies and a link to it stays a link. A loop of
// links is left to the system to report.
std::string FollowLinks(std::string path) {
  for (int depth = 0; depth < kMaxLinkDepth; ++depth) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    std::error_code error;
    const std::filesystem::path link = std::filesystem::read_symlink(path, error);
    if (error) return path;
    path = link.is_absolute() ? link.string() : (std::filesystem::path(path).parent_path() / link).string();
  }
  return path;
}

std::string FolderOf(const std::string& path) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  return folder.empty() ? "." : folder;
}

// A name for a temporary beside the file, hidden and unlikely to be taken:
// ".NAME.XXXXXX", NAME shortened where the whole would be too long.
std::string HiddenNameBeside(const std::string& path) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device random;
  std::string suffix(kSuffixLength, ' ');
  for (char& letter : suffix) letter = kLetters[random() % (sizeof kLetters - 1)];
  std::string name = std::filesystem::path(path).filename().string();
  name.resize(std::min(name.size(), kMaxNameLength - kSuffixLength - 2));
  return (std::filesystem::path(FolderOf(path)) / ("." + name + "." + suffix)).string();
}

// Unnamed files can be given a name later only through /proc.
bool UnnamedFilesCanBeLinked() { return ::access("/proc/self/fd", X_OK) == 0; }

// Raises the creation error when the existing file could not be opened for
// writing, as it would have been when written in place.
void CheckWritable(const std::string& givenPath, const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) RaiseCreateError(givenPath, errno);
  ::close(fd);
}

// The new file takes the permission bits and the owner of the file it
// replaces. A new owner is only a wish: the system may refuse it.
void TakeOverAttributes(int fd, const struct stat& replaced) {
  ::fchmod(fd, replaced.st_mode & 07777);
  if (replaced.st_uid != ::geteuid() || replaced.st_gid != ::getegid())
    (void)!::fchown(fd, replaced.st_uid, replaced.st_gid);
}

// Every conversion takes this lock on a target's folder while it moves its
// files into it. The lock goes with the folder's handle.
class TFolderLocks {
public:
  struct TFolder {
    std::string Path;
    const std::string* GivenPath; // the first output placed there, for the message
  };
  TFolderLocks(const std::vector<TFolder>& folders, std::chrono::milliseconds wait);
  ~TFolderLocks() {
    for (const TLockedFolder& folder : folders_) ::close(folder.Fd);
  }
  TFolderLocks(const TFolderLocks&) = delete;
  TFolderLocks& operator=(const TFolderLocks&) = delete;

private:
  struct TLockedFolder {
    dev_t Device;
    ino_t Inode;
    int Fd;
    const std::string* GivenPath; // the first output placed there, for the message
  };
  std::vector<TLockedFolder> folders_;
};

} // namespace

TOutputFile::TOutputFile(const std::string& targetPath)
    : handle_(kNoHandle), givenPath_(targetPath), targetPath_(FollowLinks(targetPath)) {
  struct stat target {};
  const bool exists = ::stat(targetPath_.c_str(), &target) == 0;
  if (!exists && errno != ENOENT) RaiseCreateError(givenPath_, errno);
  if (exists && !S_ISREG(target.st_mode)) {
    // A device or a pipe is written as it is; a folder is refused here.
    const int fd = ::open(targetPath_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) RaiseCreateError(givenPath_, errno);
    handle_ = fd;
    return;
  }
  if (exists) CheckWritable(givenPath_, targetPath_);

  const int error = CreateTemporary();
  if (error == 0) {
    if (exists) TakeOverAttributes(static_cast<int>(handle_), target);
    return;
  }
  if (!exists || (error != EACCES && error != EPERM && error != EROFS)) RaiseCreateError(givenPath_, error);
  // No temporary can be made in the folder, but the file there can be
  // written: it is emptied and written in place, held against other
  // conversions doing the same.
  const int fd = ::open(targetPath_.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) RaiseCreateError(givenPath_, errno);
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    throw EOutputBusyError(FullPath(givenPath_));
  }
  if (::ftruncate(fd, 0) != 0) {
    const int truncateError = errno;
    ::close(fd);
    RaiseCreateError(givenPath_, truncateError);
  }
  handle_ = fd;
}

// Returns 0, or the system's error code when no temporary could be made.
int TOutputFile::CreateTemporary() {
  if (UnnamedFilesCanBeLinked()) {
    const int fd = ::open(FolderOf(targetPath_).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd >= 0) {
      handle_ = fd;
      kind_ = TKind::Unnamed;
      return 0;
    }
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return errno; // EISDIR: a kernel without it
  }
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string name = HiddenNameBeside(targetPath_);
    RegisterTemporary(name);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      handle_ = fd;
      kind_ = TKind::Named;
      temporaryPath_ = std::move(name);
      return 0;
    }
    const int error = errno;
    ForgetTemporary(name);
    if (error != EEXIST) return error;
  }
  return EEXIST;
}

void TOutputFile::Discard() noexcept {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
  handle_ = kNoHandle;
  if (state_ != TState::Placed && kind_ == TKind::Named) {
    ::unlink(temporaryPath_.c_str());
    ForgetTemporary(temporaryPath_);
  }
  state_ = TState::Placed;
}

void TOutputFile::Write(const void* data, std::size_t count) {
  if (state_ != TState::Open) throw EWriteError();
  const auto* source = static_cast<const unsigned char*>(data);
  while (count > 0) {
    const ssize_t written = ::write(static_cast<int>(handle_), source, count);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) throw EWriteError();
    source += written;
    count -= static_cast<std::size_t>(written);
  }
}

void TOutputFile::Close() {
  if (state_ != TState::Open) return;
  state_ = TState::Complete;
  if (kind_ == TKind::Unnamed) return; // its handle is how it gets its name when placed
  const int fd = static_cast<int>(std::exchange(handle_, kNoHandle));
  if (::close(fd) != 0) throw EWriteError();
}

void TOutputFile::Place() {
  if (state_ == TState::Placed) return;
  if (kind_ == TKind::Unnamed) {
    // Named only now, hidden, and at once moved over the target.
    const std::string handlePath = "/proc/self/fd/" + std::to_string(handle_);
    for (int attempt = 0; kind_ == TKind::Unnamed; ++attempt) {
      std::string name = HiddenNameBeside(targetPath_);
      RegisterTemporary(name);
      if (::linkat(AT_FDCWD, handlePath.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        kind_ = TKind::Named;
        temporaryPath_ = std::move(name);
        continue;
      }
      const int error = errno;
      ForgetTemporary(name);
      if (error != EEXIST || attempt + 1 == kNameAttempts) RaiseCreateError(givenPath_, error);
    }
  }
  if (kind_ == TKind::Named && ::rename(temporaryPath_.c_str(), targetPath_.c_str()) != 0)
    RaiseCreateError(givenPath_, errno); // the temporary goes with the output
  if (kind_ == TKind::Named) ForgetTemporary(temporaryPath_);
  state_ = TState::Placed;
  if (handle_ >= 0) ::close(static_cast<int>(std::exchange(handle_, kNoHandle)));
}

namespace {

TFolderLocks::TFolderLocks(const std::vector<TFolder>& folders, std::chrono::milliseconds wait) {
  for (const TFolder& wanted : folders) {
    const int fd = ::open(wanted.Path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat info {};
    if (fd < 0) continue; // the move reports what is wrong with the folder
    ::fstat(fd, &info);
    const bool known = std::any_of(folders_.begin(), folders_.end(), [&](const TLockedFolder& folder) {
      return folder.Device == info.st_dev && folder.Inode == info.st_ino;
    });
    if (known) {
      ::close(fd);
      continue;
    }
    folders_.push_back({info.st_dev, info.st_ino, fd, wanted.GivenPath});
  }
  // Always in the same order, so two runs that need the same two folders
  // never each hold one and wait for the other.
  std::sort(folders_.begin(), folders_.end(), [](const TLockedFolder& a, const TLockedFolder& b) {
    return std::tie(a.Device, a.Inode) < std::tie(b.Device, b.Inode);
  });
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (const TLockedFolder& folder : folders_) {
    auto pause = std::chrono::microseconds(200);
    while (::flock(folder.Fd, LOCK_EX | LOCK_NB) != 0) {
      if (errno == EINTR) continue;
      if (errno != EWOULDBLOCK) break; // a file system without locks: moved unlocked
      if (std::chrono::steady_clock::now() >= deadline) {
        const EOutputBusyError busy(FullPath(*folder.GivenPath));
        for (const TLockedFolder& opened : folders_) ::close(opened.Fd); // no destructor after a throw
        throw busy;
      }
      std::this_thread::sleep_for(pause);
      pause = std::min(pause * 2, std::chrono::microseconds(20000));
    }
  }
}

} // namespace

void PlaceOutputs(std::initializer_list<TOutputFile*> outputs, std::chrono::milliseconds wait) {
  std::vector<TFolderLocks::TFolder> folders;
  for (TOutputFile* output : outputs) {
    output->Close();
    if (output->kind_ == TOutputFile::TKind::InPlace) continue;
    // A pair usually shares its folder: it is opened once. Other names of
    // one folder are found by the lock itself.
    std::string folder = FolderOf(output->targetPath_);
    const bool named = std::any_of(folders.begin(), folders.end(),
                                   [&](const TFolderLocks::TFolder& known) { return known.Path == folder; });
    if (!named) folders.push_back({std::move(folder), &output->givenPath_});
  }
  const TFolderLocks locks(folders, wait);
  const TInterruptsHeld hold; // an interrupt waits until the whole set is placed
  for (TOutputFile* output : outputs) output->Place();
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
  struct stat a {}, b {};
  return ::stat(first.c_str(), &a) == 0 && ::stat(second.c_str(), &b) == 0 &&
         a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool SamePath(const std::string& first, const std::string& second) {
  return FileIdentityOf(first) == FileIdentityOf(second);
}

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

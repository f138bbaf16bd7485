// Saving's file operations on Linux (see file_primitives.h): O_TMPFILE
// files named through /proc/self/fd, renameat2's exchange, sync_file_range
// and flock on the folder, waited for in the kernel until a timer of the
// waiting thread's own ends the wait at its deadline.
#include "os/file_primitives.h"
#include "os/folders.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <time.h>
#include <unistd.h>

namespace vk0::files {
namespace {

constexpr int kMaxLinkDepth = 40; // as the system's own limit on links in a row

int Result(bool done) { return done ? 0 : errno == EEXIST ? kNameTaken : errno; }

// The process's effective user and group, asked once: the converter never
// changes them.
uid_t EffectiveUser() {
  static const uid_t user = ::geteuid();
  return user;
}
gid_t EffectiveGroup() {
  static const gid_t group = ::getegid();
  return group;
}

// The signal that ends a lock's wait at its deadline. Its handler does
// nothing and is installed without SA_RESTART, so that the blocking flock
// it arrives in returns EINTR; it is sent only to the thread that waits,
// by that thread's own timer.
int DeadlineSignal() { return SIGRTMIN + 3; }

bool DeadlineSignalHandled() {
  static const bool handled = [] {
    struct sigaction action {};
    action.sa_handler = [](int) {};
    ::sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no SA_RESTART
    return ::sigaction(DeadlineSignal(), &action, nullptr) == 0;
  }();
  return handled;
}

// A timer that sends DeadlineSignal to the calling thread at the deadline
// and, should that one arrive just before the thread started waiting, again
// every few milliseconds after it, until it is deleted.
class TDeadlineTimer {
public:
  explicit TDeadlineTimer(std::chrono::steady_clock::time_point deadline) {
    if (!DeadlineSignalHandled()) return;
    sigevent event{};
    event.sigev_notify = SIGEV_THREAD_ID;
    event.sigev_signo = DeadlineSignal();
    event._sigev_un._tid = ::gettid();
    if (::timer_create(CLOCK_MONOTONIC, &event, &timer_) != 0) return;
    const auto left = std::max(deadline - std::chrono::steady_clock::now(), std::chrono::steady_clock::duration(1));
    itimerspec when{};
    when.it_value = TimeSpec(left);
    when.it_interval = TimeSpec(std::chrono::milliseconds(5));
    if (::timer_settime(timer_, 0, &when, nullptr) != 0) {
      ::timer_delete(timer_);
      return;
    }
    sigset_t only;
    ::sigemptyset(&only);
    ::sigaddset(&only, DeadlineSignal());
    ::pthread_sigmask(SIG_UNBLOCK, &only, &previousMask_);
    armed_ = true;
  }
  ~TDeadlineTimer() {
    if (!armed_) return;
    ::timer_delete(timer_); // a signal still pending is handled, harmlessly, once unblocked or now
    ::pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
  }
  TDeadlineTimer(const TDeadlineTimer&) = delete;
  TDeadlineTimer& operator=(const TDeadlineTimer&) = delete;

  bool Armed() const { return armed_; }

private:
  static timespec TimeSpec(std::chrono::steady_clock::duration span) {
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(span).count();
    return {static_cast<time_t>(nanoseconds / 1000000000), static_cast<long>(nanoseconds % 1000000000)};
  }

  timer_t timer_{};
  sigset_t previousMask_{};
  bool armed_ = false;
};

} // namespace

std::string FollowLinks(std::string path) {
  for (int depth = 0; depth < kMaxLinkDepth; ++depth) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    std::error_code error;
    const std::filesystem::path link = std::filesystem::read_symlink(path, error);
    if (error) return path;
    path = link.is_absolute() ? link.string() : (std::filesystem::path(path).parent_path() / link).string();
  }
  return path; // a loop of links is left to the system to report
}

TFileState InspectFile(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return {TFileKind::Missing, errno == ENOENT ? 0 : errno};
  const TFileKind kind = S_ISREG(info.st_mode)   ? TFileKind::Regular
                         : S_ISDIR(info.st_mode) ? TFileKind::Folder
                                                 : TFileKind::Other;
  return {kind, 0, info.st_mode & 07777, info.st_uid, info.st_gid};
}

int CheckWritable(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno;
  ::close(fd);
  return 0;
}

int CheckReplaceable(const std::string& path) {
  struct stat file {
  }, folder{};
  if (::lstat(path.c_str(), &file) != 0) return errno == ENOENT ? 0 : errno;
  // In a sticky folder only the file's owner, the folder's owner and a
  // process that may own any file can replace it: the folder is looked at
  // only for another user's file.
  const uid_t user = EffectiveUser();
  if (user == 0 || file.st_uid == user) return 0;
  if (::stat(ContainingFolder(path).c_str(), &folder) != 0) return errno;
  if ((folder.st_mode & S_ISVTX) != 0 && folder.st_uid != user) return EPERM;
  return 0;
}

TCreated CreateUnnamed(const std::string& folder) {
  static const bool canName = ::access("/proc/self/fd", X_OK) == 0;
  if (!canName) return {kNoHandle, kUnsupported}; // no way to name it later
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd >= 0) return {fd, 0};
  if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)
    return {kNoHandle, kUnsupported}; // EISDIR: a kernel without it
  return {kNoHandle, errno};
}

int NameUnnamed(THandle handle, const std::string& path) {
  const std::string handlePath = "/proc/self/fd/" + std::to_string(handle);
  return Result(::linkat(AT_FDCWD, handlePath.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0);
}

TCreated CreateExclusive(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  return fd >= 0 ? TCreated{fd, 0} : TCreated{kNoHandle, Result(false)};
}

void TakeAttributes(THandle handle, const TFileState& old) {
  if (old.Kind != TFileKind::Regular) return;
  const int fd = static_cast<int>(handle);
  ::fchmod(fd, static_cast<mode_t>(old.Mode));
  if (old.Owner != EffectiveUser() || old.Group != EffectiveGroup())
    (void)!::fchown(fd, static_cast<uid_t>(old.Owner), static_cast<gid_t>(old.Group));
}

void ShowAsPlaced(const std::string&, const TFileState&) {} // nothing hides a file on Linux but its name

bool WriteAll(THandle handle, const void* data, std::size_t count) {
  const auto* source = static_cast<const unsigned char*>(data);
  while (count > 0) {
    const ssize_t written = ::write(static_cast<int>(handle), source, count);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    source += written;
    count -= static_cast<std::size_t>(written);
  }
  return true;
}

void FlushData(THandle handle, std::uint64_t offset, std::size_t count) {
  // Only started, not waited for, so that the data is on its way before
  // the file takes the target's name. Swapping two names does not start
  // it, as a move over an older file does on ext4 (auto_da_alloc); without
  // it, a power cut soon after placing could leave the target's name on a
  // file whose data never reached the disk.
  if (count == 0) return;
  ::sync_file_range(static_cast<int>(handle), static_cast<off64_t>(offset), static_cast<off64_t>(count),
                    SYNC_FILE_RANGE_WRITE);
}

bool CloseFile(THandle handle) { return ::close(static_cast<int>(handle)) == 0; }

int MoveReplacing(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int Exchange(const std::string& first, const std::string& second) {
  if (::renameat2(AT_FDCWD, first.c_str(), AT_FDCWD, second.c_str(), RENAME_EXCHANGE) == 0) return 0;
  return errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP ? kUnsupported : errno;
}

int LinkFile(const std::string& existing, const std::string& link) {
  return Result(::link(existing.c_str(), link.c_str()) == 0);
}

int RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0 ? 0 : errno; }

bool IsOwnRegularFile(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid();
}

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  DIR* entries = ::opendir(folder.c_str());
  if (entries == nullptr) return names;
  while (const dirent* entry = ::readdir(entries)) names.emplace_back(entry->d_name);
  ::closedir(entries);
  return names;
}

std::uint64_t CurrentProcessId() {
  // Asked once: the converter never forks.
  static const auto process = static_cast<std::uint64_t>(::getpid());
  return process;
}

bool ProcessMayBeAlive(std::uint64_t processId) {
  if (processId == 0 || processId > static_cast<std::uint64_t>(std::numeric_limits<pid_t>::max())) return true;
  return !(::kill(static_cast<pid_t>(processId), 0) != 0 && errno == ESRCH);
}

TFolderLock OpenFolderLock(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  struct stat info {};
  if (fd < 0 || ::fstat(fd, &info) != 0) {
    if (fd >= 0) ::close(fd);
    return {"unlocked " + folder, kNoHandle}; // the move reports what is wrong with the folder
  }
  return {std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino), fd};
}

bool TakeFolderLock(const TFolderLock& lock, std::chrono::steady_clock::time_point deadline) {
  if (lock.Handle == kNoHandle) return true;
  const int fd = static_cast<int>(lock.Handle);
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
  if (errno != EWOULDBLOCK && errno != EINTR) return true; // a file system without locks: moved unlocked
  // Held by another process: waited for in the kernel until the deadline's
  // signal cuts the wait short.
  const TDeadlineTimer timer(deadline);
  for (;;) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    if (::flock(fd, timer.Armed() ? LOCK_EX : LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EINTR && errno != EWOULDBLOCK) return true;
    // No timer to be had (the process is out of them): asked again shortly.
    if (!timer.Armed()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void ReleaseFolderLock(const TFolderLock& lock) noexcept {
  if (lock.Handle != kNoHandle) ::close(static_cast<int>(lock.Handle)); // the lock goes with the handle
}

std::string ErrorText(int error) {
  return std::strerror(error == kNameTaken ? EEXIST : error == kUnsupported ? EOPNOTSUPP : error);
}

} // namespace vk0::files

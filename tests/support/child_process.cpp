/*
 * Starts a program as a child process, with its output and error captured or led elsewhere, and
 * collects what it wrote and how it ended. There are two implementations of the same class, one on
 * fork and exec and one on CreateProcessW. In both, the constructor makes the pipes, starts the
 * child and keeps only the reading ends; Wait then drains those to their end, takes the exit
 * status and lets go of the process, so it works once per child. A child that was never waited for
 * is killed by the destructor.
 */
#include "support/child_process.h"

#include <algorithm>
#include <stdexcept>
#ifdef _WIN32
#include <thread>

#include "os/windows_text.h"
#else
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

extern char** environ;
#endif

namespace vk0::test {

#ifndef _WIN32
namespace {

using Clock = std::chrono::steady_clock;

// This process's environment with the entries given put over it.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& entries) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    // The name keeps its '=', so that a given "PATH=/x" replaces "PATH=/bin" but leaves
    // "PATHEXT=y" alone.
    const std::string name = text.substr(0, text.find('=') + 1);
    const bool replaced =
        std::any_of(entries.begin(), entries.end(), [&](const std::string& given) { return given.starts_with(name); });
    if (!replaced) environment.push_back(text);
  }
  environment.insert(environment.end(), entries.begin(), entries.end());
  return environment;
}

// The null-ended array of pointers exec takes; the texts must outlive it.
std::vector<char*> ExecArray(std::vector<std::string>& texts) {
  // The pointers lead into the strings' own buffers, so the vector must not grow or change after
  // this.
  std::vector<char*> pointers;
  for (auto& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Setting the descriptor to -1 makes a second call harmless, and marks the stream as ended for the
// loop in Wait.
void CloseIfOpen(int& descriptor) {
  if (descriptor >= 0) ::close(descriptor);
  descriptor = -1;
}

// In the child: the pseudo-terminal's other end as its controlling
// terminal, in raw mode.
int OpenTerminal(const std::string& name) {
  ::setsid();
  // After setsid the process leads a session without a terminal, so on Linux this open, made
  // without O_NOCTTY, gives it this one. Raw mode then keeps the terminal from turning "\n" into
  // "\r\n", and the test reads the bytes as they were written.
  const int terminal = ::open(name.c_str(), O_RDWR);
  termios mode{};
  ::tcgetattr(terminal, &mode);
  ::cfmakeraw(&mode);
  ::tcsetattr(terminal, TCSANOW, &mode);
  return terminal;
}

struct TChildEnds {
  int out = -1, err = -1, terminal = -1; // what the child's output and error lead to
};

// In the child, from fork to exec: only calls that are safe there.
[[noreturn]] void BecomeProgram(const TChildOptions& options, TChildEnds ends, const std::string& terminalName,
                                char* const* argv, char* const* envp) {
  const bool onTerminal = options.Output == TStream::Terminal || options.Error == TStream::Terminal;
  if (onTerminal) ends.terminal = OpenTerminal(terminalName);
  const int null = ::open("/dev/null", O_RDWR);
  // Leads one standard descriptor to its target. The copy dup2 makes does not carry close-on-exec,
  // so it survives the exec although the pipe ends themselves are O_CLOEXEC. A stream to be closed
  // is left alone here and closed further down.
  const auto leadTo = [&](TStream stream, int captured, int descriptor) {
    const int target = stream == TStream::Captured ? captured : stream == TStream::Terminal ? ends.terminal : null;
    if (stream != TStream::Closed) ::dup2(target, descriptor);
  };
  leadTo(options.Input, null, STDIN_FILENO);
  leadTo(options.Output, ends.out, STDOUT_FILENO);
  leadTo(options.Error, ends.err, STDERR_FILENO);
  ::close_range(3, ~0U, 0);
  // Closed only after the opens above: open takes the lowest free number, so the null device or
  // the terminal could otherwise land on the descriptor that is to be missing.
  if (options.Input == TStream::Closed) ::close(STDIN_FILENO);
  if (options.Output == TStream::Closed) ::close(STDOUT_FILENO);
  if (options.Error == TStream::Closed) ::close(STDERR_FILENO);

  ::umask(022);
  // With SIGXFSZ ignored, which exec preserves, a write past the limit fails with EFBIG instead of
  // killing the program, so its own error handling can be tested.
  if (options.FileSizeLimit != RLIM_INFINITY) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{options.FileSizeLimit, options.FileSizeLimit};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  if (options.AddressSpaceLimit != RLIM_INFINITY) {
    const rlimit limit{options.AddressSpaceLimit, options.AddressSpaceLimit};
    ::setrlimit(RLIMIT_AS, &limit);
  }
  // Runs with the streams and limits already in place but before the user changes, so it still has
  // the rights of the process that forked.
  if (options.InChild) options.InChild();
  // The groups and the group id go first, since after setuid the process no longer has the right
  // to change them. The one number serves as both user and group, and 0 means no change. A failed
  // step exits with 125, a failed exec with 127.
  const uid_t user = options.UserWhenRoot;
  if (user != 0 && ::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0))
    ::_exit(125);
  ::execvpe(argv[0], argv, envp);
  ::_exit(127);
}

} // namespace

// Does nothing unless run as root. Links are changed themselves rather than followed, and
// symlink_status keeps a link to a folder from being walked.
void GiveToUser(const std::string& path, uid_t user) {
  namespace fs = std::filesystem;
  if (::geteuid() != 0) return;
  (void)!::lchown(path.c_str(), user, user);
  if (fs::is_directory(fs::symlink_status(path)))
    for (const auto& entry : fs::recursive_directory_iterator(path)) (void)!::lchown(entry.path().c_str(), user, user);
}

// Reads the "name: number" pairs of the process's io file up to the wchar count. The result is 0
// when the file cannot be opened or read, which looks the same as a process that has written
// nothing.
std::uint64_t BytesWrittenBy(pid_t pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  std::string key;
  std::uint64_t value = 0;
  while (io >> key >> value)
    if (key == "wchar:") return value;
  return 0;
}

TChild::TChild(const std::string& program, const std::vector<std::string>& args, const TChildOptions& options) {
  // The terminal is read through out_ alone, so error may go there only together with output.
  if (options.Input == TStream::Captured || options.Input == TStream::Terminal ||
      (options.Error == TStream::Terminal && options.Output != TStream::Terminal))
    throw std::invalid_argument("input is the null device or closed; a terminal is for output and error together");
  // All texts and pointer arrays are built before the fork, because allocating memory is not safe
  // in the child of a process that may have other threads.
  std::vector<std::string> argTexts{program};
  argTexts.insert(argTexts.end(), args.begin(), args.end());
  std::vector<std::string> environmentTexts = ChildEnvironment(options.Environment);
  const std::vector<char*> argv = ExecArray(argTexts), envp = ExecArray(environmentTexts);

  int terminal = -1;
  std::string terminalName;
  if (options.Output == TStream::Terminal || options.Error == TStream::Terminal) {
    // O_NOCTTY keeps this process from taking the terminal as its own controlling one, and
    // O_CLOEXEC keeps this end out of the program started.
    terminal = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal < 0 || ::grantpt(terminal) != 0 || ::unlockpt(terminal) != 0) {
      CloseIfOpen(terminal);
      throw std::runtime_error("no pseudo-terminal");
    }
    terminalName = ::ptsname(terminal);
  }
  int outPipe[2] = {-1, -1}, errPipe[2] = {-1, -1};
  // A pipe is made only for a captured stream; the others count as done. If one fails there is no
  // fork, and the cleanup below closes whatever was opened.
  const bool piped = (options.Output != TStream::Captured || ::pipe2(outPipe, O_CLOEXEC) == 0) &&
                     (options.Error != TStream::Captured || ::pipe2(errPipe, O_CLOEXEC) == 0);
  if (piped) pid_ = ::fork();
  if (pid_ == 0) BecomeProgram(options, {outPipe[1], errPipe[1], -1}, terminalName, argv.data(), envp.data());

  // This process must give up its write ends, or the reads in Wait would never see the end of the
  // stream.
  CloseIfOpen(outPipe[1]);
  CloseIfOpen(errPipe[1]);
  out_ = options.Output == TStream::Terminal ? terminal : outPipe[0];
  err_ = errPipe[0];
  if (options.Output != TStream::Terminal) CloseIfOpen(terminal);
  if (pid_ < 0) {
    CloseIfOpen(out_);
    CloseIfOpen(err_);
    throw std::runtime_error("cannot start " + program);
  }
}

// The source is left with -1 throughout, so its destructor neither closes the descriptors nor
// kills the child that now belong to the new object.
TChild::TChild(TChild&& other) noexcept : pid_(other.pid_), out_(other.out_), err_(other.err_) {
  other.pid_ = other.out_ = other.err_ = -1;
}

TChild::~TChild() {
  CloseIfOpen(out_);
  CloseIfOpen(err_);
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
}

// Reads the streams to their end before waiting for the exit, since a child blocked on a full pipe
// would never get there.
TChildResult TChild::Wait(std::optional<std::chrono::milliseconds> within) {
  if (pid_ <= 0) throw std::logic_error("the child has been waited for");
  TChildResult result;
  constexpr Clock::time_point kNever = Clock::time_point::max();
  Clock::time_point giveUp = within ? Clock::now() + *within : kNever;
  // Kills at most once: giveUp becomes kNever, so the waits that follow have no limit and simply
  // collect the killed child.
  const auto killWhenLate = [&] {
    if (giveUp == kNever || Clock::now() < giveUp) return;
    ::kill(pid_, SIGKILL);
    result.TimedOut = true;
    giveUp = kNever;
  };
  // The timeout for poll, where -1 means no limit; a time already past is therefore raised to 0.
  // Rounding up turns 0.4 ms left into 1, not into a 0 that would make the loop spin until the
  // deadline.
  const auto timeLeft = [&] {
    if (giveUp == kNever) return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(giveUp - Clock::now()).count();
    return static_cast<int>(std::max<decltype(left)>(left, 0));
  };

  // The captured streams to their ends; a terminal's end is EIO, once the
  // child and all it started have closed it.
  while (out_ >= 0 || err_ >= 0) {
    // A stream that has ended holds -1, which poll skips, leaving its revents at 0.
    pollfd streams[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
    const int ready = ::poll(streams, 2, timeLeft());
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) killWhenLate();
    if (ready <= 0) continue;
    for (const auto& [stream, text] : {std::pair{&out_, &result.Out}, std::pair{&err_, &result.Err}}) {
      const pollfd& state = stream == &out_ ? streams[0] : streams[1];
      // Any event leads to a read, not just POLLIN, because a closed pipe may report only POLLHUP;
      // the read then returns 0 and the stream is closed.
      if (*stream < 0 || state.revents == 0) continue;
      char buffer[65536];
      const ssize_t got = ::read(*stream, buffer, sizeof buffer);
      if (got > 0)
        text->append(buffer, static_cast<std::size_t>(got));
      else if (!(got < 0 && errno == EINTR))
        CloseIfOpen(*stream);
    }
  }

  int status = 0;
  for (;;) {
    // The child may close its streams and run on, so a deadline still counts here: with one
    // pending this polls every 5 ms, without one it blocks.
    const pid_t ended = ::waitpid(pid_, &status, giveUp == kNever ? 0 : WNOHANG);
    if (ended == pid_ || (ended < 0 && errno != EINTR)) break;
    killWhenLate();
    if (ended == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Once collected, the number may be given to another process, so the destructor must not signal
  // it.
  pid_ = -1;
  // An exit code stays as it is and a signal becomes negative: exit(3) gives 3, SIGKILL gives -9.
  result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? -WTERMSIG(status) : -1;
  return result;
}

#else

namespace {

// The argument as the C runtime's parser reads it back: in double quotes,
// with the backslashes before a quote, and those that end it, doubled.
std::string Quoted(const std::string& arg) {
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (const char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // For a\"b one backslash is pending at the quote, so three are written before it: "a\\\"b".
    // Before any other character the backslashes stay as they are, as in C:\dir.
    quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(2 * backslashes, '\\');
  return quoted + '"';
}

SECURITY_ATTRIBUTES Inherited() { return {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE}; }

HANDLE InheritedNull() {
  SECURITY_ATTRIBUTES inherited = Inherited();
  return ::CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                       OPEN_EXISTING, 0, nullptr);
}

// A pipe whose write end, returned, the child inherits; the read end stays
// this process's own.
HANDLE CapturePipe(HANDLE& readEnd) {
  SECURITY_ATTRIBUTES inherited = Inherited();
  HANDLE writeEnd = nullptr;
  if (!::CreatePipe(&readEnd, &writeEnd, &inherited, 0)) return nullptr;
  ::SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  return writeEnd;
}

// ReadFile fails once every write end is closed, which is the normal end here.
void ReadToEnd(HANDLE pipe, std::string& text) {
  char buffer[65536];
  DWORD got = 0;
  while (::ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
}

void CloseIfOpen(HANDLE& handle) {
  if (handle != nullptr && handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
  handle = nullptr;
}

} // namespace

// Streams that are not captured, whatever else is asked for them, lead to the null device.
TChild::TChild(const std::string& program, const std::vector<std::string>& args, const TChildOptions& options) {
  std::string application = program;
  std::replace(application.begin(), application.end(), '/', '\\');
  std::string commandLine = Quoted(application);
  for (const auto& arg : args) commandLine += ' ' + Quoted(arg);

  HANDLE null = InheritedNull();
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = null;
  startup.hStdOutput = options.Output == TStream::Captured ? CapturePipe(out_) : null;
  startup.hStdError = options.Error == TStream::Captured ? CapturePipe(err_) : null;
  PROCESS_INFORMATION started{};
  // Arguments are UTF-8, as the programs hold paths.
  std::wstring wideLine = windows::WidePath(commandLine);
  const BOOL ok = ::CreateProcessW(windows::WidePath(application).c_str(), wideLine.data(), nullptr, nullptr, TRUE, 0,
                                   nullptr, nullptr, &startup, &started);
  // As with the fork, the write ends must be closed here for the readers to reach an end. The null
  // handle may stand in both places, so it is skipped and closed once.
  if (startup.hStdOutput != null) ::CloseHandle(startup.hStdOutput);
  if (startup.hStdError != null) ::CloseHandle(startup.hStdError);
  CloseIfOpen(null);
  if (!ok) {
    CloseIfOpen(out_);
    CloseIfOpen(err_);
    throw std::runtime_error("cannot start " + program);
  }
  ::CloseHandle(started.hThread);
  process_ = started.hProcess;
}

TChild::TChild(TChild&& other) noexcept : process_(other.process_), out_(other.out_), err_(other.err_) {
  other.process_ = other.out_ = other.err_ = nullptr;
}

TChild::~TChild() {
  if (process_ != nullptr) {
    ::TerminateProcess(process_, 1);
    ::WaitForSingleObject(process_, INFINITE);
  }
  CloseIfOpen(process_);
  CloseIfOpen(out_);
  CloseIfOpen(err_);
}

TChildResult TChild::Wait(std::optional<std::chrono::milliseconds> within) {
  if (process_ == nullptr) throw std::logic_error("the child has been waited for");
  TChildResult result;
  std::thread outReader, errReader;
  // Each pipe gets its own thread, so that the child cannot block on one while the other is being
  // read, and this thread is free to watch the time limit.
  if (out_ != nullptr) outReader = std::thread([&] { ReadToEnd(out_, result.Out); });
  if (err_ != nullptr) errReader = std::thread([&] { ReadToEnd(err_, result.Err); });
  const DWORD limit = within ? static_cast<DWORD>(within->count()) : INFINITE;
  if (::WaitForSingleObject(process_, limit) == WAIT_TIMEOUT) {
    ::TerminateProcess(process_, 1);
    ::WaitForSingleObject(process_, INFINITE);
    result.TimedOut = true;
  }
  // The readers write into result and use the handles, so both must finish before the handles are
  // closed and result is returned.
  if (outReader.joinable()) outReader.join();
  if (errReader.joinable()) errReader.join();
  DWORD status = 0;
  ::GetExitCodeProcess(process_, &status);
  // A child killed for lateness reports 1, the code given to TerminateProcess; TimedOut tells it
  // from a program that exited with 1.
  result.Status = static_cast<int>(status);
  CloseIfOpen(process_);
  CloseIfOpen(out_);
  CloseIfOpen(err_);
  return result;
}

#endif

} // namespace vk0::test

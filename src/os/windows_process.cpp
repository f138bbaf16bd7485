// The process's processors and standard streams on Windows.
#include "os/processor_count.h"
#include "os/program_text.h"
#include "os/standard_streams.h"

#include "os/windows_api.h"
#include "os/windows_text.h"

#include <shellapi.h>

#include <bit>
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <streambuf>

namespace vk0 {

unsigned UsableProcessorCount() {
  DWORD_PTR processMask = 0, systemMask = 0;
  if (::GetProcessAffinityMask(::GetCurrentProcess(), &processMask, &systemMask) != 0 && processMask != 0)
    return static_cast<unsigned>(std::popcount(static_cast<unsigned long long>(processMask)));
  SYSTEM_INFO info{};
  ::GetSystemInfo(&info);
  return info.dwNumberOfProcessors > 0 ? info.dwNumberOfProcessors : 1;
}

namespace {

// Gives the stream the null device when its handle or its C runtime
// descriptor is missing, and the process's standard handle with it; true
// when it was missing.
bool OpenNullWhereMissing(DWORD standardHandle, std::FILE* stream, const char* mode) {
  const HANDLE handle = ::GetStdHandle(standardHandle);
  const int descriptor = ::_fileno(stream);
  const bool missing =
      handle == nullptr || handle == INVALID_HANDLE_VALUE || descriptor < 0 || ::_get_osfhandle(descriptor) == -1;
  if (!missing) return false;
  if (std::freopen("NUL", mode, stream) != nullptr)
    ::SetStdHandle(standardHandle, reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream))));
  return true;
}

} // namespace

TStandardDescriptors OpenMissingStandardDescriptors() {
  TStandardDescriptors found;
  found.InputWasClosed = OpenNullWhereMissing(STD_INPUT_HANDLE, stdin, "rb");
  OpenNullWhereMissing(STD_OUTPUT_HANDLE, stdout, "wb");
  OpenNullWhereMissing(STD_ERROR_HANDLE, stderr, "wb");
  return found;
}

void UseBinaryStandardStreams() {
  // Text mode would add a CR before every LF written, and end reading at
  // the first 0x1A; names in the log and in lists are bytes.
  ::_setmode(::_fileno(stdin), _O_BINARY);
  ::_setmode(::_fileno(stdout), _O_BINARY);
  ::_setmode(::_fileno(stderr), _O_BINARY);
}

std::vector<std::string> ProgramArguments(int, char**) {
  std::vector<std::string> args;
  int count = 0;
  LPWSTR* const wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr) return args;
  for (int k = 1; k < count; ++k) args.push_back(windows::Utf8Of(wide[k]));
  ::LocalFree(wide);
  return args;
}

namespace {

// A stream buffer that writes to a console as UTF-16: the text is held
// until a line ends or the stream is flushed, so that no character is
// split between two writes.
class TConsoleBuffer : public std::streambuf {
public:
  explicit TConsoleBuffer(HANDLE console) : console_(console) {}
  ~TConsoleBuffer() override { Flush(); }

protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return Flush() ? 0 : traits_type::eof();
    held_ += traits_type::to_char_type(c);
    if (c == '\n' || held_.size() >= kMostHeld) return Flush() ? c : traits_type::eof();
    return c;
  }
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    held_.append(text, static_cast<std::size_t>(count));
    if (held_.size() >= kMostHeld && !Flush()) return 0;
    return count;
  }
  int sync() override { return Flush() ? 0 : -1; }

private:
  static constexpr std::size_t kMostHeld = 1 << 16;

  bool Flush() {
    if (held_.empty()) return true;
    const std::wstring wide = windows::ShownWide(held_);
    held_.clear();
    for (std::size_t at = 0; at < wide.size();) {
      DWORD written = 0;
      const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(wide.size() - at, 8192));
      if (!::WriteConsoleW(console_, wide.data() + at, wanted, &written, nullptr) || written == 0) return false;
      at += written;
    }
    return true;
  }

  HANDLE console_;
  std::string held_;
};

// The console behind a standard handle, or nullptr when it is a file, a
// pipe or missing.
HANDLE ConsoleOf(DWORD standardHandle) {
  const HANDLE handle = ::GetStdHandle(standardHandle);
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) ? handle : nullptr;
}

} // namespace

struct TConsoleText::TState {
  std::ostream* Out;
  std::ostream* Err;
  std::unique_ptr<TConsoleBuffer> OutBuffer, ErrBuffer;
  std::streambuf* OldOut = nullptr;
  std::streambuf* OldErr = nullptr;
};

TConsoleText::TConsoleText(std::ostream& out, std::ostream& err) : state_(new TState{&out, &err, {}, {}}) {
  if (const HANDLE console = ConsoleOf(STD_OUTPUT_HANDLE)) {
    state_->OutBuffer = std::make_unique<TConsoleBuffer>(console);
    state_->OldOut = out.rdbuf(state_->OutBuffer.get());
  }
  if (const HANDLE console = ConsoleOf(STD_ERROR_HANDLE)) {
    state_->ErrBuffer = std::make_unique<TConsoleBuffer>(console);
    state_->OldErr = err.rdbuf(state_->ErrBuffer.get());
  }
}

TConsoleText::~TConsoleText() {
  if (state_->OldOut != nullptr) {
    state_->Out->flush();
    state_->Out->rdbuf(state_->OldOut);
  }
  if (state_->OldErr != nullptr) {
    state_->Err->flush();
    state_->Err->rdbuf(state_->OldErr);
  }
}

} // namespace vk0

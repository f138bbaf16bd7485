/*
 * Turns the shell's UTF-16 names into paths in the ANSI code page. The command line and a drop are
 * both read through the wide API, and the first file of either goes through NarrowPath, which
 * tries the short name when characters would be lost.
 */
#include "ui/win32/shell_files.h"

#include <memory>

namespace vk0::ui {
namespace {

// The path in the user's code page. A name that code page cannot spell is
// given by its short name, which is plain ASCII, when the volume has one.
std::string NarrowPath(const std::wstring& wide) {
  const auto narrow = [](const std::wstring& text, BOOL* lossy) {
    // With -1 as the source length the count includes the terminator: "a.vk0" gives 6. The buffer
    // is filled at that size and then cut at its first null.
    const int length = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.c_str(), -1, nullptr, 0, nullptr,
                                             lossy);
    std::string bytes(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.c_str(), -1, bytes.data(), length, nullptr, lossy);
    bytes.resize(bytes.find('\0'));
    return bytes;
  };
  BOOL lossy = FALSE;
  std::string bytes = narrow(wide, &lossy);
  if (!lossy) return bytes;
  const DWORD room = ::GetShortPathNameW(wide.c_str(), nullptr, 0);
  if (room == 0) return bytes;
  std::wstring shortName(room, L'\0');
  // The sizing call above counts the terminator and this one does not, so the resize drops it.
  shortName.resize(::GetShortPathNameW(wide.c_str(), shortName.data(), room));
  BOOL shortLossy = FALSE;
  std::string shortBytes = narrow(shortName, &shortLossy);
  return shortLossy ? bytes : shortBytes;
}

} // namespace

std::string FileOfCommandLine(const wchar_t* commandLine) {
  int count = 0;
  // CommandLineToArgvW returns the pointers and their strings as one block, so a single LocalFree
  // releases them all.
  const std::unique_ptr<LPWSTR, decltype(&::LocalFree)> args(::CommandLineToArgvW(commandLine, &count), &::LocalFree);
  if (!args || count < 2) return {};
  return NarrowPath(args.get()[1]);
}

std::string CommandLineFile() { return FileOfCommandLine(::GetCommandLineW()); }

std::string FirstDroppedFile(HDROP drop) {
  const UINT length = ::DragQueryFileW(drop, 0, nullptr, 0);
  if (length == 0) return {};
  std::wstring path(length + 1, L'\0');
  path.resize(::DragQueryFileW(drop, 0, path.data(), length + 1));
  return NarrowPath(path);
}

} // namespace vk0::ui

/*
 * Asks the system for file names as UTF-16 and hands them on as UTF-8, with an empty string for no
 * file.
 */
#include "ui/win32/shell_files.h"

#include "os/windows_text.h"

#include <memory>

namespace vk0::ui {
namespace {

// The path as the window holds it: UTF-8, whatever its characters.
std::string NarrowPath(const std::wstring& wide) { return windows::Utf8Of(wide); }

} // namespace

std::string FileOfCommandLine(const wchar_t* commandLine) {
  int count = 0;
  // The arguments come as one block, freed with a single LocalFree on each return.
  const std::unique_ptr<LPWSTR, decltype(&::LocalFree)> args(::CommandLineToArgvW(commandLine, &count), &::LocalFree);
  if (!args || count < 2) return {};
  return NarrowPath(args.get()[1]);
}

std::string CommandLineFile() { return FileOfCommandLine(::GetCommandLineW()); }

std::string FirstDroppedFile(HDROP drop) {
  const UINT length = ::DragQueryFileW(drop, 0, nullptr, 0);
  if (length == 0) return {};
  // One more for the null the shell writes; the resize then drops it.
  std::wstring path(length + 1, L'\0');
  path.resize(::DragQueryFileW(drop, 0, path.data(), length + 1));
  return NarrowPath(path);
}

} // namespace vk0::ui

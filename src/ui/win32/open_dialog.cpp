/*
 * Translates the window's dialog settings into an OPENFILENAMEW, runs the system's open dialog on
 * it and returns the chosen path.
 */
#include "ui/win32/open_dialog.h"

#include "os/windows_text.h"

#include <commdlg.h>

#include <algorithm>

namespace vk0::ui {
namespace {

// Room for the path the dialog returns.
constexpr DWORD kDialogPathRoom = 32768;

// "Description\0Pattern\0\0", as the dialog takes its filter.
std::wstring DialogFilter(const TFileFilter& filter) {
  std::wstring text = windows::ShownWide(filter.Description);
  text.push_back(L'\0');
  text += windows::ShownWide(filter.Pattern);
  // The first null ends the pattern, the second the whole list; c_str() still hands over the nulls
  // inside.
  text.push_back(L'\0');
  text.push_back(L'\0');
  return text;
}

DWORD DialogFlags(TOpenOptions options) {
  DWORD flags = 0;
  if (options & ofFileMustExist) flags |= OFN_FILEMUSTEXIST;
  if (options & ofHideReadOnly) flags |= OFN_HIDEREADONLY;
  if (options & ofEnableSizing) flags |= OFN_ENABLESIZING;
  return flags;
}

} // namespace

std::optional<std::string> RunOpenDialog(HWND owner, const TOpenDialogSettings& settings) {
  const std::wstring filter = DialogFilter(settings.Filter);
  const std::wstring fileName = windows::WidePath(settings.FileName);
  const std::wstring initialDir = windows::WidePath(settings.InitialDir);
  std::wstring path(kDialogPathRoom, L'\0');
  // At most 32767 characters are copied, so the buffer keeps a closing null; the dialog starts
  // from this name and writes its answer over it.
  fileName.copy(path.data(), std::min<std::size_t>(fileName.size(), kDialogPathRoom - 1));

  // The structure only points into filter, path and initialDir, which must live until the call
  // returns.
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = filter.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = path.data();
  dialog.nMaxFile = kDialogPathRoom;
  dialog.lpstrInitialDir = initialDir.empty() ? nullptr : initialDir.c_str();
  dialog.Flags = DialogFlags(settings.Options);
  // A cancel and a failure both return none.
  if (!::GetOpenFileNameW(&dialog)) return std::nullopt;
  path.resize(path.find(L'\0'));
  return windows::Utf8Of(path);
}

} // namespace vk0::ui

// The file-open dialog, in Unicode, built from the window's dialog
// settings: the filter, whether only existing files may be chosen, the file
// or folder it starts from, and whether it may be resized.
#pragma once

#include "ui/form_operations.h"

#include <windows.h>

#include <optional>
#include <string>

namespace vk0::ui {

// The chosen file's path as UTF-8, or none when the user cancels; the
// dialog is owned by owner.
std::optional<std::string> RunOpenDialog(HWND owner, const TOpenDialogSettings& settings);

} // namespace vk0::ui

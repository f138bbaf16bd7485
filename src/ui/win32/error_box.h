// The error box: a Unicode message box with the error icon, one OK button
// and the caption it is given, modal for the program, shown over its owner
// (where Windows would place it, also under Wine, which centres it on the
// screen).
#pragma once

#include <windows.h>

#include <string>

namespace vk0::ui {

// Shows the box owned by owner and returns when it is closed; text and
// caption are UTF-8.
void ShowOwnedErrorBox(HWND owner, const std::string& text, const std::string& caption);

} // namespace vk0::ui

// The program's input loop: messages for the main window go through the
// dialog keys (Tab and the arrows move through the controls in tab order),
// all others are dispatched as they come, until the program quits.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace vk0::ui {

// Runs until the quit message; returns its exit code. Esc is dropped on its
// way to the main window: the window has no cancel button, and a multiline
// edit box under the dialog keys would answer Esc by closing the window.
int RunMessageLoop(HWND mainWindow);

} // namespace vk0::ui

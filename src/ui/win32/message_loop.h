// The program's input loop: messages for the main window go through the
// dialog keys (Tab and the arrows move through the controls in tab order),
// all others are dispatched as they come, until the program quits.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace vk0::ui {

// Runs until the quit message; returns its exit code.
int RunMessageLoop(HWND mainWindow);

// What the loop does with each message before dispatching it: true when it
// was a dialog key for the main window, now handled, or an Esc on its way
// there, dropped (the window has no cancel button, and a multiline edit box
// under the dialog keys would answer Esc by closing the window).
bool HandleDialogKeys(HWND mainWindow, MSG& message);

} // namespace vk0::ui

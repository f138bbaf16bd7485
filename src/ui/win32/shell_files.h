// The files the shell hands the window: the model file named on the
// program's command line and a file dropped on the window, each as a path
// in UTF-8, as the window's logic holds paths.
#pragma once

#include "ui/win32/native_window.h"

#include <shellapi.h>

#include <string>

namespace vk0::ui {

// The first argument after the program's name in a command line, split
// as the C runtime splits it; "" when there is none.
std::string FileOfCommandLine(const wchar_t* commandLine);

// The same of this process's own command line.
std::string CommandLineFile();

// The first of the files a drop carries; "" when it carries none.
std::string FirstDroppedFile(HDROP drop);

} // namespace vk0::ui

// What sets the two systems the converter runs on apart, as constants, so
// that the code above os/ chooses between them without a preprocessor test.
#pragma once

#include <string_view>

namespace vk0 {

// Built for Windows; otherwise for Linux.
#ifdef _WIN32
inline constexpr bool kWindows = true;
#else
inline constexpr bool kWindows = false;
#endif

// The line end of text meant for the system's own tools: CR LF on Windows,
// LF on Linux.
inline constexpr std::string_view kSystemLineEnd = kWindows ? "\r\n" : "\n";

// The characters after which a path's file name begins: "/" on Linux, and
// on Windows also "\" and a drive's ":". Both systems' sets are named, for
// code that handles either system's paths wherever it runs (the window's
// program folder); kFolderSeparators is the running system's.
inline constexpr std::string_view kWindowsFolderSeparators = "/\\:";
inline constexpr std::string_view kPosixFolderSeparators = "/";
inline constexpr std::string_view kFolderSeparators = kWindows ? kWindowsFolderSeparators : kPosixFolderSeparators;

} // namespace vk0

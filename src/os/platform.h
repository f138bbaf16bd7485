// What sets the two systems the converter runs on apart, as constants, so
// that the code above os/ chooses between them without a preprocessor test.
#pragma once

#include "text/path_text.h"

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

// How the system's paths are split and joined (text/path_text.h): "/" on
// Linux; on Windows also "\" and a drive's ":", with "\" written.
inline constexpr TPathStyle kSystemPaths = kWindows ? kWindowsPaths : kPosixPaths;

} // namespace vk0

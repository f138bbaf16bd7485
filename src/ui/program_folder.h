// The program's own folder and the initial folder of the file-open dialog,
// for Windows paths (C:\Tools\) and POSIX paths (/opt/tools/) alike, so both
// rules can be exercised on either system.
#pragma once

#include "os/platform.h"

#include <string>
#include <string_view>

namespace vk0::ui {

struct TPathStyle {
  std::string_view FolderEnds; // characters after which a path's folder ends: the system's separators
  bool DriveRoots;             // whether "X:" is a drive, which ends a folder and makes "X:\" a root
};

inline constexpr TPathStyle kWindowsPaths{kWindowsFolderSeparators, true};
inline constexpr TPathStyle kPosixPaths{kPosixFolderSeparators, false};
inline constexpr TPathStyle kNativePaths = kWindows ? kWindowsPaths : kPosixPaths;

// The path cut after its last folder-ending character: C:\Tools\x.exe gives
// C:\Tools\ and /opt/x gives /opt/. A path without one gives "".
std::string FolderOf(std::string_view path, const TPathStyle& style);

// The folder without one trailing separator, unless that separator is the
// root: C:\Tools\ gives C:\Tools, while C:\ and / stay as they are. A
// drive's ":" is not a separator: C: stays as it is.
std::string WithoutTrailingSeparator(std::string_view folder, const TPathStyle& style);

} // namespace vk0::ui

// Path text: a path's file name and folder, and a folder joined to a name,
// in a given style of separators, so that the system's paths, Windows paths
// handled on any system and the names model files give each other are all
// split by the same few functions. Nothing here touches the file system.
#pragma once

#include <string>
#include <string_view>

namespace vk0 {

struct TPathStyle {
  std::string_view FolderEnds; // characters after which a path's file name begins
  char Separator;              // the one written between a folder and a name
  bool DriveRoots;             // whether "X:" is a drive, which ends a folder and makes "X:\" a root
};

// Linux's paths: only "/" separates, "\" and ":" are plain characters.
inline constexpr TPathStyle kPosixPaths{"/", '/', false};
// Windows' paths: "/" and "\" separate, a drive's ":" ends a folder too.
inline constexpr TPathStyle kWindowsPaths{"/\\:", '\\', true};
// The names a model file gives the files beside it (an OBJ its library, a
// glTF its buffers and images): "/" and "\" separate on every system, and
// "/" is written.
inline constexpr TPathStyle kNamedFilePaths{"/\\", '/', false};

// The path's last component: what follows its last folder end (the whole
// path when there is none; empty when it ends in one).
std::string_view FileNameOf(std::string_view path, const TPathStyle& style);

// The path cut after its last folder end: C:\Tools\x.exe gives C:\Tools\,
// C:x.exe gives C: and /opt/x gives /opt/. A path without one gives "".
std::string_view FolderPartOf(std::string_view path, const TPathStyle& style);

// The folder part without trailing separators unless they are a root ("/",
// "C:\"): models//ship.vk0 gives models. Empty when the path has no folder.
std::string_view FolderOf(std::string_view path, const TPathStyle& style);

// The text before the path's last folder end, that end dropped: models/x
// gives models, and /x gives "" as x does.
std::string_view FolderBeforeLastEnd(std::string_view path, const TPathStyle& style);

// The folder without one trailing separator, unless that separator is the
// root: C:\Tools\ gives C:\Tools, while C:\ and / stay as they are. A
// drive's ":" is not a separator: C: stays as it is.
std::string_view WithoutTrailingSeparator(std::string_view folder, const TPathStyle& style);

// The folder and the name joined by the style's separator, none added when
// the folder is empty, already ends in a separator or is a drive alone
// ("C:name" is relative to that drive's current folder).
std::string JoinPath(std::string_view folder, std::string_view name, const TPathStyle& style);

// The path of a file a model file names, beside it: the name after the
// folder before the model's last folder end, joined by the style's
// separator ("models/ship.obj" and "ship.mtl" give "models/ship.mtl"); the
// name alone when that folder is empty.
std::string NeighbourPath(std::string_view modelPath, std::string_view name, const TPathStyle& style);

} // namespace vk0

// Paths as plain strings as the programs hold them (bytes on Linux, UTF-8
// on Windows, converted only where the system is called): joining and
// splitting them, and walking and making folders.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vk0 {

// The system's paths split and joined as text/path_text.h does, in the
// system's style (kSystemPaths).

// The folder and the name joined by the system's separator, none added
// when the folder is empty or already ends in one.
std::string JoinPath(const std::string& folder, const std::string& name);

// The path's last component: what follows its last separator (the whole
// path when there is none; empty when it ends in a separator).
std::string FileNameOf(const std::string& path);

// What comes before the path's last component, without trailing separators
// unless it is a root ("/", "C:\"); empty when the path has no folder.
std::string FolderOfPath(const std::string& path);

// The folder a file at the path lies in, one that can be opened: the
// current folder (".") when the path names none.
inline std::string ContainingFolder(const std::string& path) {
  std::string folder = FolderOfPath(path);
  return folder.empty() ? "." : folder;
}

// True when the path names an existing folder, links followed.
bool IsFolder(const std::string& path);

// Makes the folder and any missing folders above it. Failure is left to
// whatever then uses the folder.
void MakeFolders(const std::string& path);

struct TFolderWalk {
  // Paths below the walked folder, with "/" between their components,
  // sorted byte by byte.
  std::vector<std::string> Files;
  // When a folder could not be read: that folder's path (the walked one
  // joined with the path below it) and the system's reason.
  std::optional<std::string> UnreadableFolder;
  std::string Reason;
};

// Every file beneath the folder whose name the filter accepts. Links to
// files count; links to folders are not followed. Stops at the first folder
// that cannot be read.
TFolderWalk WalkFolder(const std::string& folder, const std::function<bool(const std::string& name)>& accept);

// The path below a walked folder with the system's own separator.
std::string NativeSeparators(std::string path);

// A list's text in the encoding paths have inside. On Windows that is
// UTF-8: text after a UTF-16 LE byte order mark (FF FE) is converted from
// UTF-16, a UTF-8 byte order mark is dropped, and text that is not valid
// UTF-8 is taken as the user's ANSI code page; elsewhere the bytes are
// returned as they are.
std::string ListTextInNarrowEncoding(std::string bytes);

} // namespace vk0

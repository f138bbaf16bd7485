// What each system gives the folder code in folders.cpp: a folder's
// entries as a walk sees them, and making one folder. Path text and walking
// are written once above these; posix_folders.cpp and windows_folders.cpp
// hold the calls.
#pragma once

#include <string>
#include <vector>

namespace vk0 {

enum class TEntryKind { Folder, File, Other };

// One entry of a folder: a link to a folder is not a folder to enter
// (Other), a link to a file is a File, anything else neither is Other.
struct TFolderEntry {
  std::string Name;
  TEntryKind Kind;
};

// The entries of the folder at path, in the system's order, without "."
// and "..". False when the folder cannot be read, with the system's reason.
bool ListFolderEntries(const std::string& path, std::vector<TFolderEntry>& entries, std::string& reason);

// Makes the one folder at path, whose parent exists; failure is left to
// whatever then uses it.
void MakeOneFolder(const std::string& path);

} // namespace vk0

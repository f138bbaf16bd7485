// The models a batch converts, in order: the FILEs of the command line and
// of a list, each folder among them (with -r) standing for every file beneath
// it that the program takes, and for each model the subfolder its outputs mirror.
#pragma once

#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace vk0::cli {

struct TModelEntry {
  std::string Path;      // as given, or the walked folder joined with the path beneath it
  std::string Subfolder; // the model's folder below the walked FILE; empty for a FILE itself
};

// The names in a list, one per line, or each ended by a NUL byte. Empty
// names are skipped; a last name may lack its ending. On Windows a CR
// before a line's LF ends the name too. A NUL byte inside a line (without
// nulSeparated) raises EListLineHoldsNul naming shownList and the line.
std::vector<std::string> ReadNameList(std::istream& list, bool nulSeparated, const std::string& shownList);

// Each name as an entry; with recursive, a name that is a folder becomes
// the files beneath it whose names end in one of extensions (lower case,
// with the dot) in any case, sorted by
// their path below it, byte by byte. Links to folders are not followed;
// links to files count. Raises EFolderUnreadable naming the folder that
// cannot be read: the one given, or a subfolder beneath it.
std::vector<TModelEntry> ExpandModelNames(const std::vector<std::string>& names, bool recursive,
                                          const std::vector<std::string_view>& extensions);

} // namespace vk0::cli

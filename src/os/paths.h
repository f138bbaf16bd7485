// Paths and what names them on disk: full paths, existence, identity of
// two names, and the running program's own file.
#pragma once

#include <string>
#include <string_view>

namespace vk0 {

// The path expanded against the current folder, with "." and ".."
// components resolved by name. The file need not exist.
std::string FullPath(const std::string& path);

// True when the path names an existing file; a folder does not count.
bool FileExists(const std::string& path);

// True when both paths name the same existing file on disk, however spelled.
bool SameFile(const std::string& first, const std::string& second);

// The name or path as the system compares names: on Windows in lower case
// (in the user's code page), since its file names ignore case; on Linux as
// it is. The one place where names are folded as the system folds them;
// file endings (text/file_endings.h) and texture names found whatever
// their case (textures/texture_paths.h) fold ASCII and Latin letters by
// their own fixed rules, the same on every system.
std::string ComparableName(std::string name);

// The key of a path: one string for every spelling of one path, its
// FullPath with its names as ComparableName gives them. Links are not
// followed; FileIdentityOf tells whether two paths reach one file.
inline std::string PathKey(const std::string& path) { return ComparableName(FullPath(path)); }

// The path as messages and the log print it: on Windows in the user's
// code page where that spells every character of it (the bytes a path had
// there before paths were Unicode), else its UTF-8 as it is; on Linux the
// path unchanged.
std::string ShownPath(const std::string& path);

// True on Windows when the file name is one of the system's devices, which
// a file call reaches instead of a file (CON, PRN, AUX, NUL, COM1 to COM9,
// LPT1 to LPT9, CONIN$, CONOUT$), in any case, with or without an
// extension or trailing blanks; on Linux never.
bool IsDeviceName(std::string_view fileName);

// The full path of the running program's executable file.
std::string ProgramPath();

} // namespace vk0

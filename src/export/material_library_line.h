// The material library beside an OBJ mesh: the path it is written to and
// read from, and the "mtllib" line that names it in the mesh file, for the
// readers that find the materials only through it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vk0 {

// The library an OBJ is written with, and read with when its mesh names
// none that opens: the mesh's path with its last three characters replaced
// by "mtl". Raises EArgumentError when the path has fewer than three
// characters.
std::string LibraryPathFor(std::string_view meshPath);

// The library's file name as written beside the mesh: what follows the
// path's last folder separator ("/", and on Windows also "\" and a drive's
// ":").
std::string_view LibraryFileName(std::string_view libraryPath);

// "mtllib " + the library's file name, or nothing when the name holds a
// blank (space, tab or line break): the line separates several names by
// blanks, so such a name would be read as other files. The mesh then
// names no library, as without the line.
std::optional<std::string> MaterialLibraryLine(std::string_view libraryPath);

} // namespace vk0

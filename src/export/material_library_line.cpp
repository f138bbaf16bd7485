/*
 * Cuts the file name out of a library path and builds the mesh file's "mtllib" line from it.
 */
#include "export/material_library_line.h"

#include "os/platform.h"

namespace vk0 {

std::string_view LibraryFileName(std::string_view libraryPath) {
  const std::size_t lastSeparator = libraryPath.find_last_of(kFolderSeparators);
  // In "out/a.mtl" the last separator is at 3, so the name starts at 4: "a.mtl".
  return lastSeparator == std::string_view::npos ? libraryPath : libraryPath.substr(lastSeparator + 1);
}

std::optional<std::string> MaterialLibraryLine(std::string_view libraryPath) {
  const std::string_view name = LibraryFileName(libraryPath);
  if (name.find_first_of(" \t\r\n\v\f") != std::string_view::npos) return std::nullopt;
  return "mtllib " + std::string(name);
}

} // namespace vk0

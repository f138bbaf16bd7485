/*
 * Derives the library's path, file name and mesh line from paths alone, without opening a file.
 */
#include "export/material_library_line.h"

#include "os/platform.h"
#include "text/path_text.h"
#include "text/replace_last_three.h"

namespace vk0 {

std::string_view LibraryFileName(std::string_view libraryPath) { return FileNameOf(libraryPath, kSystemPaths); }

std::string LibraryPathFor(std::string_view meshPath) { return ReplaceLastThree(meshPath, "mtl"); }

std::optional<std::string> MaterialLibraryLine(std::string_view libraryPath) {
  const std::string_view name = LibraryFileName(libraryPath);
  // Only the file name counts: "my dir/ship.mtl" still gives "mtllib ship.mtl", "my ship.mtl"
  // gives nothing.
  if (name.find_first_of(" \t\r\n\v\f") != std::string_view::npos) return std::nullopt;
  return "mtllib " + std::string(name);
}

} // namespace vk0

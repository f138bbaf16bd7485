// The folder separators in a texture's name as a model holds it: a game
// written on Windows names a texture in a subfolder with "\", others with
// "/". Every output and every lookup takes both alike, on every system.
#pragma once

#include <algorithm>
#include <string>

namespace vk0 {

constexpr bool IsNameSeparator(char c) { return c == '/' || c == '\\'; }

// The name with each separator written as "/", as URIs write them.
inline std::string WithSlashSeparators(std::string name) {
  std::replace_if(name.begin(), name.end(), IsNameSeparator, '/');
  return name;
}

} // namespace vk0

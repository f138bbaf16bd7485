// A file name's ending compared as the programs pick their files by it:
// ".VK0", ".Glb" and ".obj" alike, ASCII letters folded, on every system.
#pragma once

#include <algorithm>
#include <string_view>

namespace vk0 {

// True when name ends in lowerEnding (given in lower case), ASCII letters
// compared without case; other bytes compared as they are.
inline bool EndsInAnyCase(std::string_view name, std::string_view lowerEnding) {
  if (name.size() < lowerEnding.size()) return false;
  const std::string_view end = name.substr(name.size() - lowerEnding.size());
  return std::equal(end.begin(), end.end(), lowerEnding.begin(),
                    [](char c, char l) { return (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) == l; });
}

} // namespace vk0

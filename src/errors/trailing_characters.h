// Messages taken from elsewhere (a system's, a library's) end where this
// program's own go on: the one rule for cutting the characters they close
// with, each caller naming which.
#pragma once

#include <string_view>

namespace vk0 {

// The text without the run of characters at its end that are all among
// characters (the whole text when it has none; empty when it is all such).
constexpr std::string_view WithoutTrailing(std::string_view text, std::string_view characters) {
  const std::size_t kept = text.find_last_not_of(characters);
  return text.substr(0, kept == std::string_view::npos ? 0 : kept + 1);
}

} // namespace vk0

/*
 * Joins all but the last three characters to the replacement; the length checks come first because
 * size() - 3 would wrap around.
 */
#include "text/replace_last_three.h"

#include "errors/errors.h"

namespace vk0 {

std::string ReplaceLastThree(std::string_view text, std::string_view three) {
  if (three.size() != 3) throw EArgumentError::ReplacementNotThree(three);
  if (text.size() < 3) throw EArgumentError::PathTooShort(text);
  std::string result(text.substr(0, text.size() - 3));
  result += three;
  return result;
}

} // namespace vk0

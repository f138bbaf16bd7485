/*
 * Closes a message for display, judging by its last byte alone; an empty one stays empty.
 */
#include "conversion/error_text.h"

namespace vk0 {

std::string ErrorBoxText(std::string_view message) {
  std::string text(message);
  if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.')) text += '.';
  return text;
}

} // namespace vk0

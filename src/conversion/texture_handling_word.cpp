/*
 * Matches the word exactly, case included, so "Copy" raises; the error is given shown, not the
 * word.
 */
#include "conversion/texture_handling_word.h"

#include "errors/usage_errors.h"

namespace vk0 {

TTextureHandling TextureHandlingNamed(const std::string& word, const std::string& shown) {
  if (word == "copy") return TTextureHandling::Copy;
  if (word == "embed") return TTextureHandling::Embed;
  throw cli::EUsageError::NeedsTextureHandling(shown);
}

} // namespace vk0

// The words the command lines name a way of handling textures by, as
// --textures takes them ("copy", "embed"), the same in every program.
#pragma once

#include "export/output_format.h"

#include <string>

namespace vk0 {

// The handling the word names; raises EUsageError::NeedsTextureHandling
// (naming the option as shown) for any other word.
TTextureHandling TextureHandlingNamed(const std::string& word, const std::string& shown);

} // namespace vk0

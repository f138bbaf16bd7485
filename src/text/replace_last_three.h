// Swaps the last three characters of a text for three others, keeping the
// length and everything before them: "ship.vk0" with "obj" is "ship.obj",
// "model.k" with "obj" is "modeobj". No extension is looked for.
#pragma once

#include <string>
#include <string_view>

namespace vk0 {

// Raises EArgumentError when three is not three characters long, or naming
// the text when it has fewer than three.
std::string ReplaceLastThree(std::string_view text, std::string_view three);

} // namespace vk0

// What the window's program does with a first argument that asks for its
// help or its version instead of naming a model file: print the text and
// end, before any window (or display) is needed.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vk0::ui {

// The text for "-h" and "--help" (the usage), or for "--version"
// ("vk0-to-obj VERSION"), each line ending in the system's line end; none
// for any other argument, which names the model file to open.
std::optional<std::string> StartOptionText(std::string_view firstArgument);

} // namespace vk0::ui

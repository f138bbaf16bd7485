// The text an error that ended a conversion is shown with, in the window's
// error box and on the command line: the message, closed with a full stop
// unless it already ends in punctuation, a blank or a line break.
#pragma once

#include <string>
#include <string_view>

namespace vk0 {

// Appends "." when the message is not empty and its last character, taken
// as an unsigned byte, is greater than '.' (0x2E): "File not found" becomes
// "File not found.", while "Data error." and "x (y)" stay as they are.
std::string ErrorBoxText(std::string_view message);

} // namespace vk0

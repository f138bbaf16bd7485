// The text an error that ended a conversion is shown with, in the window's
// error box and on the command line: the error's message, closed with a
// full stop when its last character lies above '.' in the character set.
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace vk0 {

// Appends "." when the message is not empty and its last character, taken
// as an unsigned byte, is greater than '.' (0x2E). That is not the same as
// "unless it ends in punctuation": letters, digits, bytes above 127 and
// "/:;<=>?@[\]^_`{|}~" get a full stop ("File not found." and "Why?."),
// while blanks, line breaks, "." itself and "!\"#$%&'()*+,-" do not
// ("Data error." and "x (y)" stay as they are).
std::string ErrorBoxText(std::string_view message);

// The shown text of any error, through ErrorBoxText: "Out of memory" for
// std::bad_alloc, what() for every other std::exception (the converter's own
// errors among them), and "Unknown error" for anything else thrown.
std::string ShownErrorText(const std::exception_ptr& error);

} // namespace vk0

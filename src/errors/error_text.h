// The one rule for how an error becomes the text shown: in the window's
// error box, for a failed run on the command line, and for the command
// line's own usage errors and refusals. A conversion's message is closed
// with a full stop when its last character lies above '.' in the
// character set; the command line's own diagnostics are shown as raised.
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

// How a shown error text ends.
enum class TErrorEnding {
  FullStop, // through ErrorBoxText: the window's error box and a failed run
  AsRaised, // the message unchanged: the command line's "vk0obj: FAULT" lines
};

// The shown text of any error: "Out of memory" for std::bad_alloc (one that
// did not pass through ConvertModel, which raises EOutOfMemory itself),
// what() for every other std::exception (the converter's own errors among
// them), and "Unknown error" for anything else thrown; ending as asked.
std::string ShownErrorText(const std::exception_ptr& error, TErrorEnding ending = TErrorEnding::FullStop);

} // namespace vk0

// A relative URI reference naming a file, made from its UTF-8 name by
// percent-encoding, so that any name gives a valid URI that resolves to
// that name beside the file that holds the reference.
#pragma once

#include <string>
#include <string_view>

namespace vk0 {

// Keeps the unreserved characters A-Z, a-z, 0-9, "-", ".", "_" and "~", and
// "/" between folder names; every other byte becomes "%" and two capital
// hexadecimal digits. A leading "/" is encoded too, so the reference never
// starts from the root or names a host: it stays relative to the file.
std::string PercentEncodedPath(std::string_view utf8Name);

// The inverse, for a reference read back: every "%" with two hexadecimal
// digits (of either case) becomes that byte; anything else, a "%" without
// them included, stays as it is.
std::string PercentDecodedPath(std::string_view uri);

} // namespace vk0

// The float text of number_text.h written into the caller's own buffer, for
// writers that put many numbers on their lines and want no string per number.
#pragma once

#include <cstddef>

namespace vk0 {

// The longest text a float can have, "-1.40129846432482E-45" and the like.
constexpr std::size_t kFloatTextMaxLength = 21;

// Writes the characters FloatText returns for value and point to out, which needs room
// for kFloatTextMaxLength of them, without a terminator, and returns how many
// it wrote; nothing past them is touched. Raises EInvalidOp for a signalling
// NaN.
std::size_t WriteFloatText(float value, char point, char* out);

} // namespace vk0

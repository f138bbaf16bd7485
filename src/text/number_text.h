// The text of numbers, as every figure of the log and the output files is
// written: floats with at most 15 significant digits in fixed or scientific
// layout, integers in plain decimal, and the decimal symbol.
#pragma once

#include <cstdint>
#include <string>

namespace vk0 {

// The character between integer and fraction digits in every output file,
// whatever the user's locale.
inline constexpr char kFileDecimalPoint = '.';

// At most 21 characters: "0", "INF", "-INF", "NAN", or the value rounded
// to 15 significant digits, with point between the integer and fraction
// digits. Raises EInvalidOp for a signalling NaN.
std::string FloatText(float value, char point);

// Decimal digits without leading zeros, "-" before a negative value.
std::string IntegerText(std::int32_t value);
std::string IntegerText(std::int64_t value);

} // namespace vk0

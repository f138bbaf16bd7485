// The text of numbers, as every figure of the log and the output files is
// written: floats with at most 15 significant digits in fixed or scientific
// layout, integers in plain decimal, and the decimal symbol.
#pragma once

#include <cstdint>
#include <string>

namespace vk0 {

// The character between integer and fraction digits. Read from the user's
// locale when a thread first uses it; a conversion run sets it to '.' before
// writing files. Each thread has its own, so that runs on several threads
// at once each see the value they were started with.
extern thread_local char DecimalPoint;

// At most 21 characters: "0", "INF", "-INF", "NAN", or the value rounded
// to 15 significant digits. Raises EInvalidOp for a signalling NaN.
std::string FloatText(float value);

// Decimal digits without leading zeros, "-" before a negative value.
std::string IntegerText(std::int32_t value);
std::string IntegerText(std::int64_t value);

} // namespace vk0

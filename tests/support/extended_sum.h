// Sums and differences in the extended format, rounded as the x87 unit
// rounds them. The converter itself never adds two extended values; tests
// use these to build exact operands and references.
#pragma once

#include "numeric/extended.h"

namespace vk0 {

// Raise EInvalidOp for infinity minus infinity and a signalling NaN
// operand, and EOverflow for a result too large for the format.
TExtended operator+(const TExtended& a, const TExtended& b);
TExtended operator-(const TExtended& a, const TExtended& b);

} // namespace vk0

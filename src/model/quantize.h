// Quantisation, the inverse of Dequantize: for a number and a range, the
// 16-bit code whose value Dequantize gives nearest the number. A code that
// Dequantize made comes back as that very code wherever codes give distinct
// values, and always as one that gives the same float bit for bit.
#pragma once

#include <cstdint>

namespace vk0 {

// The code c for which Dequantize(c, range) lies nearest value, both
// finite. Values are ordered with -0 before +0:
//  - a code whose value equals value bit for bit wins, so a +0 gets a code
//    that gives +0 and a -0 one that gives -0 where such codes exist;
//  - otherwise the nearest value; at equal distance, and among codes that
//    give one and the same float, the lowest code;
//  - a value beyond the range gets the code of the nearer end.
// With a zero range every code gives a zero: codes below 32768 give -0 for
// a +0 range (+0 for a -0 range), the others the other zero; so a negative
// value gets code 0 and a positive one code 32768 under a +0 range.
std::uint16_t Quantize(float value, float range);

} // namespace vk0

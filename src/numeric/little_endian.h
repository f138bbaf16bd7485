// The converter runs on little-endian machines only: packs are inflated
// straight into arrays of 16-bit values, and number text reads eight digit
// characters as one word. Code that relies on the byte order includes this.
#pragma once

#include <bit>

static_assert(std::endian::native == std::endian::little, "vk0core needs a little-endian machine");

// Pixels in memory: an image of 8-bit red, green, blue and alpha, row by
// row from the top, the form textures are decoded into and previews are
// drawn in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vk0 {

struct TRgbaImage {
  std::size_t Width = 0;
  std::size_t Height = 0;
  std::vector<std::uint8_t> Pixels; // 4 x Width x Height bytes

  const std::uint8_t* PixelAt(std::size_t x, std::size_t y) const { return Pixels.data() + 4 * (y * Width + x); }
};

} // namespace vk0

// Reading texture images and writing PNG files, on bytes: PNG, JPEG, TGA
// and BMP decoded, and PNG encoded, through the stb headers Debian
// installs, compiled here (stb_impl.cpp) so every system decodes and
// encodes the same bytes alike.
#pragma once

#include "io/byte_sink.h"
#include "render/image.h"

#include <cstdint>
#include <optional>
#include <span>

namespace vk0 {

// The largest texture side decoded; a larger image counts as unreadable,
// so a damaged or hostile header cannot make a preview take gigabytes.
inline constexpr int kLargestTextureSide = 8192;

// The image the bytes hold (PNG, JPEG, TGA or BMP), as RGBA; none for
// bytes that are no such image, are damaged, or exceed the largest side.
std::optional<TRgbaImage> DecodeImage(std::span<const std::uint8_t> bytes);

// The image as PNG bytes, handed to the sink in one piece; the sink's
// errors pass.
void EncodePng(const TRgbaImage& image, const TByteSink& sink);

} // namespace vk0

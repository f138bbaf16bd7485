// What a triangle is painted with: its material's texture where one was
// found and read, otherwise a flat colour of the material's own, the same
// for a name on every run, so a missing texture still tells the
// materials apart.
#pragma once

#include "render/image.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace vk0 {

struct TPaint {
  const TRgbaImage* Texture = nullptr; // none: the flat colour
  std::array<std::uint8_t, 3> Colour{};
};

// The colour of triangles that have no material, and of materials with no
// name: a light grey.
inline constexpr std::array<std::uint8_t, 3> kNoMaterialColour{176, 176, 176};

// The flat colour for a material of that name: one of a dozen clearly
// different colours, picked by the name's bytes.
std::array<std::uint8_t, 3> FlatColourOf(std::string_view materialName);

} // namespace vk0

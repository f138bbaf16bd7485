/*
 * Picks a material's flat colour by hashing its name into a fixed table, so adding or reordering
 * entries recolours materials.
 */
#include "render/paint.h"

namespace vk0 {
namespace {

constexpr std::array<std::uint8_t, 3> kFlatColours[] = {
    {214, 96, 77},  {232, 164, 60},  {222, 206, 88},  {133, 187, 101}, {72, 160, 130}, {84, 172, 196},
    {90, 128, 206}, {140, 110, 200}, {190, 110, 180}, {206, 120, 140}, {160, 130, 96}, {120, 150, 160},
};

// FNV-1a over the name's bytes.
std::uint32_t NameHash(std::string_view name) {
  std::uint32_t hash = 2166136261u;
  // The cast keeps bytes above 127 from being sign-extended where char is signed.
  for (const char c : name) hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
  return hash;
}

} // namespace

std::array<std::uint8_t, 3> FlatColourOf(std::string_view materialName) {
  if (materialName.empty()) return kNoMaterialColour;
  // For "a" the hash is 3826002220, and 3826002220 % 12 = 4 picks {72, 160, 130}.
  return kFlatColours[NameHash(materialName) % std::size(kFlatColours)];
}

} // namespace vk0

// The small model the batch benchmarks convert by the thousand: 300
// vertices with random codes and 400 triangles shared by three materials,
// about what a game keeps for a prop.
#pragma once

#include "support/model_builder.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace vk0::bench {

inline constexpr int kVerticesPerModel = 300;
inline constexpr int kTrianglesPerModel = 400;

inline std::string SmallModel(std::mt19937& random) {
  std::uniform_int_distribution<int> code(0, 0xFFFF), corner(0, kVerticesPerModel - 1), byte(0, 255);
  std::vector<TPackedVertex> vertices(kVerticesPerModel);
  for (auto& v : vertices)
    v = {static_cast<std::uint16_t>(code(random)), static_cast<std::uint16_t>(code(random)),
         static_cast<std::uint16_t>(code(random)), static_cast<std::uint16_t>(code(random)),
         static_cast<std::uint16_t>(code(random)), static_cast<std::uint8_t>(byte(random)),
         static_cast<std::uint8_t>(byte(random))};
  std::vector<std::uint16_t> indices(3 * kTrianglesPerModel);
  for (auto& index : indices) index = static_cast<std::uint16_t>(corner(random));
  return test::ModelFileBuilder()
      .Scale(0.01f, 0.02f, 0.015f)
      .Material("hull.dds", {0, 0, 150, 0, 0})
      .Material("deck.dds", {0, 150, 150, 0, 0})
      .Material("mast.dds", {0, 300, 100, 0, 0})
      .Indices(indices)
      .Vertices(vertices)
      .Build();
}

} // namespace vk0::bench

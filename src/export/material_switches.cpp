/*
 * Computes the triangle count and, bounded by it, the material switches.
 */
#include "export/material_switches.h"

#include <algorithm>

namespace vk0 {

std::size_t TriangleCount(const TModelHeader& header, const TVarnokmesh& model) {
  // A negative count must stop here, since the cast below would make it huge.
  if (header.IndexCount <= 0) return 0;
  return std::min(static_cast<std::size_t>(header.IndexCount), model.Indices.size()) / 3;
}

std::vector<TMaterialSwitch> MaterialSwitches(const TModelHeader& header, const TVarnokmesh& model) {
  const std::size_t triangles = TriangleCount(header, model);
  const std::size_t groupCount = std::min(
      {static_cast<std::size_t>(std::max(header.TextureCount, 0)), model.Groups.size(), model.Materials.size()});
  // Starts only increase along the switches, so the walk needs no visit
  // of the triangles in between.
  std::vector<TMaterialSwitch> switches;
  std::size_t cursorTriangle = 0;
  for (std::size_t g = 0; g < groupCount; ++g) {
    const std::uint64_t start = model.Groups[g].FirstFace;
    // With 10 triangles and starts 0, 4, 4, 9, the second 4 lies below the cursor at 5 and ends
    // the walk, so 9 gives no switch either.
    if (start < cursorTriangle || start >= triangles) break;
    switches.push_back({static_cast<std::size_t>(start), g});
    cursorTriangle = static_cast<std::size_t>(start) + 1;
  }
  return switches;
}

} // namespace vk0

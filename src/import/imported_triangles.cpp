#include "import/imported_triangles.h"

#include <algorithm>

namespace vk0 {

void TImportedTriangles::Add(std::uint32_t first, std::uint32_t second, std::uint32_t third,
                             std::optional<std::size_t> material) {
  triangles_.push_back({{first, second, third}, material.value_or(kNoMaterial)});
}

std::vector<std::size_t> TImportedTriangles::Finish(const std::vector<TMaterialName>& records,
                                                    TLooseModel& model) const {
  // Each material's place among the groups: the order of first use.
  std::vector<std::size_t> usedOrder;
  std::vector<std::size_t> triangleCounts(records.size(), 0);
  for (const TTriangle& triangle : triangles_) {
    if (triangle.Material == kNoMaterial) continue;
    if (triangleCounts[triangle.Material]++ == 0) usedOrder.push_back(triangle.Material);
  }
  std::vector<std::size_t> nextTriangle(records.size(), 0);
  std::size_t start = static_cast<std::size_t>(std::count_if(
      triangles_.begin(), triangles_.end(), [](const TTriangle& t) { return t.Material == kNoMaterial; }));
  for (const std::size_t material : usedOrder) {
    model.Materials.push_back(records[material]);
    model.Groups.push_back(
        {0, static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(triangleCounts[material]), 0, 0});
    nextTriangle[material] = start;
    start += triangleCounts[material];
  }
  std::vector<std::size_t> groupRecords = usedOrder;
  for (std::size_t material = 0; material < records.size(); ++material) {
    if (triangleCounts[material] != 0) continue;
    groupRecords.push_back(material);
    model.Materials.push_back(records[material]);
    model.Groups.push_back({0, static_cast<std::uint32_t>(triangles_.size()), 0, 0, 0});
  }

  model.Indices.assign(3 * triangles_.size(), 0);
  std::size_t unmaterialed = 0;
  for (const TTriangle& triangle : triangles_) {
    const std::size_t place = triangle.Material == kNoMaterial ? unmaterialed++ : nextTriangle[triangle.Material]++;
    std::copy(std::begin(triangle.Corners), std::end(triangle.Corners), model.Indices.begin() + 3 * place);
  }
  return groupRecords;
}

} // namespace vk0

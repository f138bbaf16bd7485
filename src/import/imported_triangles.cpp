/*
 * Gathers triangles as one flat corner list beside a list of runs, then sorts whole runs by
 * material without looking at single triangles. Adding only appends, so the two lists always cover
 * the same triangles in the same order. Finish counts each material's triangles, turns the counts
 * into start places and copies each run to its place. A material number must be below the size of
 * the records Finish gets, as it indexes arrays of that size.
 */
#include "import/imported_triangles.h"

#include <algorithm>

namespace vk0 {

void TImportedTriangles::Add(std::uint32_t first, std::uint32_t second, std::uint32_t third,
                             std::optional<std::size_t> material) {
  const std::uint32_t corners[3] = {first, second, third};
  AddRun(corners, material);
}

void TImportedTriangles::AddRun(std::span<const std::uint32_t> corners, std::optional<std::size_t> material) {
  // Corners beyond the last whole triple are dropped: 7 corners give 2 triangles, and 6 are
  // copied.
  const std::size_t triangles = corners.size() / 3;
  // Keeps empty runs out, since Finish takes a count of zero to mean a material not met yet.
  if (triangles == 0) return;
  corners_.insert(corners_.end(), corners.begin(), corners.begin() + static_cast<std::ptrdiff_t>(3 * triangles));
  const std::size_t number = material.value_or(kNoMaterial);
  if (runs_.empty() || runs_.back().Material != number)
    runs_.push_back({number, triangles});
  else
    runs_.back().Triangles += triangles;
}

std::vector<std::size_t> TImportedTriangles::Finish(const std::vector<TMaterialName>& records, TLooseModel& model) {
  // Each material's place among the groups: the order of first use.
  std::vector<std::size_t> usedOrder;
  std::vector<std::size_t> triangleCounts(records.size(), 0);
  std::size_t unmaterialedCount = 0;
  for (const TRun& run : runs_) {
    if (run.Material == kNoMaterial) {
      unmaterialedCount += run.Triangles;
      continue;
    }
    if (triangleCounts[run.Material] == 0) usedOrder.push_back(run.Material);
    triangleCounts[run.Material] += run.Triangles;
  }
  std::vector<std::size_t> nextTriangle(records.size(), 0);
  // With 2 triangles without a material, then 3 and 4 of two materials, the groups start at 2 and
  // 5.
  std::size_t start = unmaterialedCount;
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
    model.Groups.push_back({0, static_cast<std::uint32_t>(size()), 0, 0, 0});
  }

  // Each run to its place; a file already in the model's order (as vk0obj
  // writes them) is taken as it is.
  std::vector<std::size_t> placeOfRun;
  std::size_t nextUnmaterialed = 0, fileOrderPlace = 0;
  bool inModelOrder = true;
  for (const TRun& run : runs_) {
    // A reference, so that a material's later run lands right after its earlier one.
    std::size_t& next = run.Material == kNoMaterial ? nextUnmaterialed : nextTriangle[run.Material];
    placeOfRun.push_back(next);
    // Runs of A 2, B 1, A 1 go to places 0, 3, 2; B's 3 differs from its file place 2, so copying
    // is needed.
    inModelOrder = inModelOrder && next == fileOrderPlace;
    next += run.Triangles;
    fileOrderPlace += run.Triangles;
  }
  if (inModelOrder) {
    model.Indices = std::move(corners_);
  } else {
    model.Indices.assign(corners_.size(), 0);
    std::size_t fileTriangle = 0;
    for (std::size_t k = 0; k < runs_.size(); ++k) {
      std::copy_n(corners_.begin() + static_cast<std::ptrdiff_t>(3 * fileTriangle), 3 * runs_[k].Triangles,
                  model.Indices.begin() + static_cast<std::ptrdiff_t>(3 * placeOfRun[k]));
      fileTriangle += runs_[k].Triangles;
    }
    corners_.clear();
  }
  runs_.clear();
  return groupRecords;
}

} // namespace vk0

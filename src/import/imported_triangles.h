// The triangles of an imported file in the file's order, each with the
// material it uses, put into the model's order: the triangles without a
// material first (vk0obj writes exactly those before its first material
// switch), then one face group per material in the order the materials are
// first used, each keeping its triangles' order.
#pragma once

#include "model/loose_model.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vk0 {

class TImportedTriangles {
public:
  // Makes room for this many triangles in all, so that adding them moves
  // none of those added before.
  void Reserve(std::size_t triangles) { corners_.reserve(3 * triangles); }

  // corners in the pack's order; material: a number from 0 into the
  // records given to Finish, or nothing.
  void Add(std::uint32_t first, std::uint32_t second, std::uint32_t third, std::optional<std::size_t> material);

  // Triangles one after another with the same material: three corners
  // each, in the pack's order.
  void AddRun(std::span<const std::uint32_t> corners, std::optional<std::size_t> material);

  std::size_t size() const { return corners_.size() / 3; }

  // Fills the model's Indices, Materials and Groups, and leaves this empty.
  // Records no triangle uses follow the used ones, in their order, each
  // with an empty group starting after the last triangle (which vk0obj
  // never switches to). Returns the number of the record that each group
  // was made from.
  std::vector<std::size_t> Finish(const std::vector<TMaterialName>& records, TLooseModel& model);

private:
  static constexpr std::size_t kNoMaterial = static_cast<std::size_t>(-1);
  // Triangles that follow one another with the same material.
  struct TRun {
    std::size_t Material;
    std::size_t Triangles;
  };
  std::vector<std::uint32_t> corners_; // three per triangle, in the file's order
  std::vector<TRun> runs_;
};

} // namespace vk0

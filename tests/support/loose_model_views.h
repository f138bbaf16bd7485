// What the import tests compare of a loose model: its vertices' five
// numbers, its material names, and each group's first face and count.
#pragma once

#include "model/loose_model.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vk0::test {

struct TVertex {
  float X, Y, Z, U, V;
  bool operator==(const TVertex&) const = default;
};

inline std::vector<TVertex> Vertices(const TLooseModel& model) {
  std::vector<TVertex> vertices;
  for (const TLooseVertex& v : model.Vertices) vertices.push_back({v.X, v.Y, v.Z, v.U, v.V});
  return vertices;
}

inline std::vector<std::string> Names(const TLooseModel& model) {
  std::vector<std::string> names;
  for (const TMaterialName& record : model.Materials) names.emplace_back(record.Text());
  return names;
}

inline std::vector<std::pair<std::uint32_t, std::uint32_t>> Groups(const TLooseModel& model) {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> groups;
  for (const TFaceGroup& group : model.Groups) groups.emplace_back(group.FirstFace, group.FaceCount);
  return groups;
}

} // namespace vk0::test

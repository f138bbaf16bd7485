/*
 * Flattens a glTF node tree into a list of meshes with their accumulated matrices, and supplies
 * the arithmetic for using those matrices. MeshInstances takes its starting nodes from RootNodes,
 * walks them with an explicit stack, and uses Product to combine each node's LocalMatrix with its
 * parent's placement. Mirrors and Placed read the same layout, in which an element sits at column
 * * 4 + row.
 */
#include "import/gltf_scene.h"

#include "errors/import_errors.h"
#include "import/gltf_accessors.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace vk0 {
namespace {

// The result applies b first, then a, so a parent's placement goes on the left. With a moving by 5
// along x and b scaling by 2, x = 1 lands at 7; swapped, it would land at 12.
TPlacement Product(const TPlacement& a, const TPlacement& b) {
  // The braces zero the sums that the loops add to.
  TPlacement product{};
  for (int column = 0; column < 4; ++column)
    for (int row = 0; row < 4; ++row)
      for (int k = 0; k < 4; ++k) product[column * 4 + row] += a[k * 4 + row] * b[column * 4 + k];
  return product;
}

// The node's own transform: its matrix, or translation x rotation x scale.
TPlacement LocalMatrix(const tinygltf::Node& node) {
  TPlacement matrix = kUnplaced;
  if (node.matrix.size() == 16) {
    std::copy(node.matrix.begin(), node.matrix.end(), matrix.begin());
    return matrix;
  }
  if (node.rotation.size() == 4) {
    // The formula holds for a unit quaternion. Each line below is one column: z = w = sqrt(0.5)
    // makes the first column (0, 1, 0), turning x onto y.
    const double x = node.rotation[0], y = node.rotation[1], z = node.rotation[2], w = node.rotation[3];
    // clang-format off
    matrix = {1 - 2 * (y * y + z * z), 2 * (x * y + z * w),     2 * (x * z - y * w),     0,
              2 * (x * y - z * w),     1 - 2 * (x * x + z * z), 2 * (y * z + x * w),     0,
              2 * (x * z + y * w),     2 * (y * z - x * w),     1 - 2 * (x * x + y * y), 0,
              0,                       0,                       0,                       1};
    // clang-format on
  }
  // Scaling whole columns makes the scale act before the rotation.
  if (node.scale.size() == 3)
    for (int column = 0; column < 3; ++column)
      for (int row = 0; row < 3; ++row) matrix[column * 4 + row] *= node.scale[static_cast<std::size_t>(column)];
  if (node.translation.size() == 3)
    for (int row = 0; row < 3; ++row) matrix[12 + row] = node.translation[static_cast<std::size_t>(row)];
  return matrix;
}

// The nodes the walk starts from: the scene's, or without one every node
// that is no other node's child.
std::vector<int> RootNodes(const tinygltf::Model& model) {
  std::vector<int> roots;
  if (!model.scenes.empty()) {
    const std::size_t scene =
        model.defaultScene >= 0 && static_cast<std::size_t>(model.defaultScene) < model.scenes.size()
            ? static_cast<std::size_t>(model.defaultScene)
            : 0;
    roots = model.scenes[scene].nodes;
  } else {
    // No scene: every node that is no other node's child.
    std::vector<bool> isChild(model.nodes.size(), false);
    // A child index out of range is passed over here; the walk raises for it on reaching the
    // parent. Nodes in a closed ring are all children, so none of them becomes a root.
    for (const tinygltf::Node& node : model.nodes)
      for (const int child : node.children)
        if (child >= 0 && static_cast<std::size_t>(child) < isChild.size())
          isChild[static_cast<std::size_t>(child)] = true;
    for (std::size_t node = 0; node < model.nodes.size(); ++node)
      if (!isChild[node]) roots.push_back(static_cast<int>(node));
  }
  return roots;
}

} // namespace

std::vector<TMeshInstance> MeshInstances(const tinygltf::Model& model, std::string_view path) {
  const std::vector<int> roots = RootNodes(model);
  std::vector<TMeshInstance> instances;
  std::vector<bool> reached(model.nodes.size(), false);
  std::vector<std::pair<int, TPlacement>> pending; // a stack, next node last
  // Pushed in reverse so that the first root is popped first.
  for (auto root = roots.rbegin(); root != roots.rend(); ++root) pending.emplace_back(*root, kUnplaced);
  while (!pending.empty()) {
    // A copy, since pop_back destroys the element.
    const auto [nodeIndex, parentPlacement] = pending.back();
    pending.pop_back();
    if (nodeIndex < 0 || static_cast<std::size_t>(nodeIndex) >= model.nodes.size())
      throw EImportError::MissingPart(path, "the node tree", PartName("node", nodeIndex));
    // Each node is expanded at most once, which ends the walk even on a cycle.
    if (reached[static_cast<std::size_t>(nodeIndex)])
      throw EImportError::NodeReachedTwice(path, static_cast<std::uint64_t>(nodeIndex));
    reached[static_cast<std::size_t>(nodeIndex)] = true;
    const tinygltf::Node& node = model.nodes[static_cast<std::size_t>(nodeIndex)];
    const TPlacement placement = Product(parentPlacement, LocalMatrix(node));
    if (node.mesh >= 0) {
      if (static_cast<std::size_t>(node.mesh) >= model.meshes.size())
        throw EImportError::MissingPart(path, PartName("node", nodeIndex), PartName("mesh", node.mesh));
      instances.push_back({node.mesh, placement});
    }
    for (auto child = node.children.rbegin(); child != node.children.rend(); ++child)
      pending.emplace_back(*child, placement);
  }
  return instances;
}

bool Mirrors(const TPlacement& m) {
  // Only the upper 3 x 3 part counts. Scale (-1, 1, 1) gives -1 and mirrors; (-1, -1, 1) gives 1
  // and does not.
  const double determinant =
      m[0] * (m[5] * m[10] - m[9] * m[6]) - m[4] * (m[1] * m[10] - m[9] * m[2]) + m[8] * (m[1] * m[6] - m[5] * m[2]);
  return determinant < 0;
}

std::array<double, 3> Placed(const TPlacement& m, const std::array<double, 3>& p) {
  return {m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12], m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13],
          m[2] * p[0] + m[6] * p[1] + m[10] * p[2] + m[14]};
}

} // namespace vk0

// The scene of a glTF walked: the nodes reached from its scene, depth
// first, each node with a mesh given with its placement by its own
// transform and those above it. The walk ends on any file.
#pragma once

#include "import/tinygltf.h"

#include <array>
#include <string_view>
#include <vector>

namespace vk0 {

// A node's placement: a 4 x 4 matrix in glTF's column-major order.
using TPlacement = std::array<double, 16>;
inline constexpr TPlacement kUnplaced = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// One node with a mesh, as the walk reaches it.
struct TMeshInstance {
  int Mesh;
  TPlacement Placement;
};

// The meshes of the scene's nodes (the default scene's, else the first;
// without scenes, every node that is no other's child), each child after
// its parent in the order the parent lists them. Raises EImportError for a
// node or mesh that is missing and for a node reached twice (the nodes
// must form trees).
std::vector<TMeshInstance> MeshInstances(const tinygltf::Model& model, std::string_view path);

// Whether the placement turns the mesh inside out, so that corners
// counter-clockwise before are clockwise after.
bool Mirrors(const TPlacement& placement);

// The point placed. Only for a placement other than kUnplaced: the
// arithmetic would turn a -0 into +0 and an infinity into NaN.
std::array<double, 3> Placed(const TPlacement& placement, const std::array<double, 3>& point);

} // namespace vk0

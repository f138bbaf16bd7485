// Where a converted model's triangles switch material: the rule both the
// OBJ mesh and the GLB follow, so that the two files group their triangles
// alike.
#pragma once

#include "model/model.h"

#include <cstddef>
#include <vector>

namespace vk0 {

// IndexCount / 3 rounded toward zero, and no more than the indices held;
// one or two indices left over belong to no triangle.
std::size_t TriangleCount(const TModelHeader& header, const TVarnokmesh& model);

// Material Group starts at triangle FirstTriangle.
struct TMaterialSwitch {
  std::size_t FirstTriangle;
  std::size_t Group;
};

// The switches in triangle order. A cursor walks the face groups from the
// first: at each triangle only the next group's FirstFace is compared (as
// a whole number), and a match starts that group and moves the cursor on.
// So triangles before the first switch have no material, and a group whose
// start lies behind the cursor's triangle, equals an earlier group's, or is
// past the last triangle stops the switching there.
std::vector<TMaterialSwitch> MaterialSwitches(const TModelHeader& header, const TVarnokmesh& model);

} // namespace vk0

// The material-switch rule as one table of cases, which the OBJ and GLB
// writers' tests and the rule's own test each check in their terms: every
// writer groups its triangles by the same switches.
#pragma once

#include "support/mesh_fixture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vk0::test {

struct MaterialSwitchCase {
  const char* name;
  std::vector<std::uint32_t> firstFaces; // group k belongs to the material named 'a' + k
  int triangles;
  // The triangles in order, each written as its digit, with the letter of a
  // material before the triangle where it takes over.
  std::string switches;
};

inline const std::vector<MaterialSwitchCase> kMaterialSwitchCases = {
    {"in order", {0, 2}, 3, "a01b2"},
    {"one switch per triangle", {0, 1, 2}, 3, "a0b1c2"},
    {"first group starts late", {1, 2}, 3, "0a1b2"},
    {"out of order", {2, 0}, 3, "01a2"},
    {"equal starts", {1, 1}, 3, "0a12"},
    {"a group behind the cursor blocks the rest", {1, 0, 2}, 3, "0a12"},
    {"start at the triangle count", {0, 3}, 3, "a012"},
    {"start past the triangle count", {5}, 3, "012"},
    {"start FF FF FF FF", {0xFFFFFFFFu}, 3, "012"},
    {"no materials", {}, 2, "01"},
    {"no triangles", {0}, 0, ""},
};

// The case's mesh: its triangles over the indices 0, 1, 2, ... with
// vertexCount vertices, and one material per group, named 'a', 'b', ...
inline MeshFixture MaterialSwitchMesh(const MaterialSwitchCase& c, std::size_t vertexCount) {
  MeshFixture mesh = MeshFixture::Triangles(c.triangles, vertexCount);
  for (std::size_t k = 0; k < c.firstFaces.size(); ++k)
    mesh.AddMaterial(std::string(1, static_cast<char>('a' + k)), c.firstFaces[k]);
  return mesh;
}

} // namespace vk0::test

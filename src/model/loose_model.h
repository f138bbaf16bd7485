// A model as an editor holds it, before packing: vertices as numbers
// rather than codes, triangles by vertex number, and the model file's own
// records. What an imported file carried beyond the mesh travels with it.
#pragma once

#include "model/model.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace vk0 {

// One vertex in the model file's own axes (as UnpackVertex gives them, not
// as an OBJ or GLB shows them).
struct TLooseVertex {
  float X = 0, Y = 0, Z = 0, U = 0, V = 0;
  std::uint8_t Aux0 = 0, Aux1 = 0;
};

struct TLooseModel {
  std::vector<TLooseVertex> Vertices;
  std::vector<std::uint32_t> Indices;      // three per triangle, corners in the pack's order
  std::vector<TMaterialName> Materials;    // the records, in order; unused bytes zero
  std::vector<TFaceGroup> Groups;          // one per material record
  std::optional<TScale> Scale;             // carried from the file; otherwise packing derives it
  std::vector<TPackedVertex> CarriedCodes; // empty, or one per vertex: codes the file carried
};

} // namespace vk0

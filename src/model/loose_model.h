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

// How much of what a file carried beyond the mesh a reader could take: a
// file edited elsewhere may have lost some of it, or have parts that no
// longer fit the mesh. What was not kept is zero (or, for the scale and
// the codes, left for packing to derive).
struct TKeptFromFile {
  bool Scale = false;
  std::size_t GroupValuesKept = 0, Groups = 0;
  std::size_t AuxBytesKept = 0, Vertices = 0; // vertices whose Aux bytes came from the file
  std::size_t CodesKept = 0;                  // vertices whose codes came from the file: all or none
};

} // namespace vk0

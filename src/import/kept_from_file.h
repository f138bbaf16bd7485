// What an imported file carried beyond its mesh and the reader could take,
// counted so that a run can say in its log how much of the original model
// came back.
#pragma once

#include <cstddef>

namespace vk0 {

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

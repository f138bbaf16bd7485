// What vk0obj carries in a GLB beside the mesh (glb_extras.h), read back:
// each part only where it is whole, of the version written, and still fits
// the mesh; what does not is left for packing to derive, and counted.
#pragma once

#include "import/gltf_accessors.h"
#include "import/kept_from_file.h"
#include "import/tinygltf.h"
#include "model/loose_model.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace vk0 {

// What the file's asset says it carries: null when vk0obj did not write it,
// or wrote it in a version this reader does not know.
nlohmann::json CarriedModel(const tinygltf::Model& model);

// One primitive's Aux bytes and position codes, each attribute where the
// primitive has it with the type written for each of its vertices.
struct TCarriedAttributes {
  std::optional<TAccessorNumbers> Aux, Codes;

  // Vertex i's Aux bytes and position codes, as far as the attributes
  // carry them (otherwise zero); the texture codes are left for packing
  // to find, as their floats always give them back.
  TPackedVertex Of(std::size_t i) const;
};
TCarriedAttributes CarriedAttributes(const tinygltf::Model& model, const tinygltf::Primitive& primitive,
                                     std::size_t vertexCount, std::string_view path);

// The codes of every vertex made, in order (zero where not carried), and
// how many vertices had their Aux bytes and their codes carried.
struct TCarriedVertices {
  std::vector<TPackedVertex> Codes;
  std::size_t AuxKept = 0, CodesKept = 0;
};

// Puts into loose, whose vertices and triangles the primitives gave, what
// the file carried beyond the mesh, where it fits: the scale; the face
// groups, all five values and the records in the file's order while the
// mesh is as written and every material has one, otherwise the values not
// about triangles; the indices after the last whole triangle while the
// mesh is as written; the codes only when every vertex has them. records:
// the materials' records; groupRecords: the record each group was made from.
TKeptFromFile TakeCarried(const tinygltf::Model& model, const nlohmann::json& carried,
                          const std::vector<TMaterialName>& records, const std::vector<std::size_t>& groupRecords,
                          TCarriedVertices vertices, TLooseModel& loose);

} // namespace vk0

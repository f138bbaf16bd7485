// The numbers a glTF accessor holds, read from its buffer with every
// bound checked: as doubles (which hold each component type exactly), or
// as the 32-bit vertex numbers of an index accessor.
#pragma once

#include "import/tinygltf.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vk0 {

struct TAccessorNumbers {
  std::size_t Count = 0;      // elements
  std::size_t Components = 0; // numbers per element: 1 for SCALAR, 2 for VEC2, ...
  std::vector<double> Values; // Count x Components, element after element
};

// The accessor's numbers; normalized integers as the fractions they stand
// for. Raises EImportError naming the file at path for an accessor, buffer
// view or buffer that is missing, an accessor that does not fit its
// buffer, a matrix type and a sparse accessor.
TAccessorNumbers AccessorNumbers(const tinygltf::Model& model, int accessor, std::string_view path);

// The corners of an index accessor as vertex numbers, read straight from
// the buffer. Raises what AccessorNumbers raises, and EImportError for an
// accessor that is not a SCALAR of unsigned integers.
std::vector<std::uint32_t> AccessorIndices(const tinygltf::Model& model, int accessor, std::string_view path);

// "accessor N", "mesh N", ...: a part of the file named for messages.
std::string PartName(std::string_view kind, long long index);

} // namespace vk0

#include "import/gltf_accessors.h"

#include "errors/import_errors.h"
#include "numeric/little_endian.h" // the buffer's numbers are copied as they lie in memory

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

namespace vk0 {
namespace {

// Elements of an accessor without a buffer view are zeros; more of them
// than this would only fill memory.
constexpr std::size_t kLargestViewlessCount = std::size_t{1} << 24;

std::size_t ComponentCount(int type) {
  switch (type) {
  case TINYGLTF_TYPE_SCALAR: return 1;
  case TINYGLTF_TYPE_VEC2: return 2;
  case TINYGLTF_TYPE_VEC3: return 3;
  case TINYGLTF_TYPE_VEC4: return 4;
  default: return 0;
  }
}

std::size_t ComponentSize(int componentType) {
  switch (componentType) {
  case TINYGLTF_COMPONENT_TYPE_BYTE:
  case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return 1;
  case TINYGLTF_COMPONENT_TYPE_SHORT:
  case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return 2;
  case TINYGLTF_COMPONENT_TYPE_INT:
  case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
  case TINYGLTF_COMPONENT_TYPE_FLOAT: return 4;
  default: return 0;
  }
}

template <typename T> double Load(const unsigned char* at) {
  T value;
  std::memcpy(&value, at, sizeof value);
  return static_cast<double>(value);
}

// One component; a normalized integer as glTF maps it onto 0..1 or -1..1.
double Component(const unsigned char* at, int componentType, bool normalized) {
  switch (componentType) {
  case TINYGLTF_COMPONENT_TYPE_BYTE:
    return normalized ? std::max(Load<std::int8_t>(at) / 127.0, -1.0) : Load<std::int8_t>(at);
  case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
    return normalized ? Load<std::uint8_t>(at) / 255.0 : Load<std::uint8_t>(at);
  case TINYGLTF_COMPONENT_TYPE_SHORT:
    return normalized ? std::max(Load<std::int16_t>(at) / 32767.0, -1.0) : Load<std::int16_t>(at);
  case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
    return normalized ? Load<std::uint16_t>(at) / 65535.0 : Load<std::uint16_t>(at);
  case TINYGLTF_COMPONENT_TYPE_INT: return Load<std::int32_t>(at);
  case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: return Load<std::uint32_t>(at);
  default: return Load<float>(at);
  }
}

} // namespace

std::string PartName(std::string_view kind, long long index) { return std::string(kind) + " " + std::to_string(index); }

TAccessorNumbers AccessorNumbers(const tinygltf::Model& model, int accessorIndex, std::string_view path) {
  if (accessorIndex < 0 || static_cast<std::size_t>(accessorIndex) >= model.accessors.size())
    throw EImportError::MissingPart(path, "a primitive", PartName("accessor", accessorIndex));
  const tinygltf::Accessor& accessor = model.accessors[static_cast<std::size_t>(accessorIndex)];
  const auto index = static_cast<std::uint64_t>(accessorIndex);
  if (accessor.sparse.isSparse) throw EImportError::SparseAccessor(path, index);
  TAccessorNumbers numbers;
  numbers.Count = accessor.count;
  numbers.Components = ComponentCount(accessor.type);
  const std::size_t componentSize = ComponentSize(accessor.componentType);
  if (numbers.Components == 0 || componentSize == 0)
    throw EImportError::AccessorType(path, index, "of a scalar or vector type with numbers glTF knows");
  const std::size_t elementSize = numbers.Components * componentSize;

  if (accessor.bufferView < 0) {
    if (numbers.Count > kLargestViewlessCount) throw EImportError::AccessorOutOfBuffer(path, index);
    numbers.Values.assign(numbers.Count * numbers.Components, 0.0);
    return numbers;
  }
  if (static_cast<std::size_t>(accessor.bufferView) >= model.bufferViews.size())
    throw EImportError::MissingPart(path, PartName("accessor", accessorIndex),
                                    PartName("buffer view", accessor.bufferView));
  const tinygltf::BufferView& view = model.bufferViews[static_cast<std::size_t>(accessor.bufferView)];
  if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= model.buffers.size())
    throw EImportError::MissingPart(path, PartName("buffer view", accessor.bufferView),
                                    PartName("buffer", view.buffer));
  const std::vector<unsigned char>& buffer = model.buffers[static_cast<std::size_t>(view.buffer)].data;

  // Every bound in 64 bits, each sum checked against the one before it.
  const std::uint64_t stride = view.byteStride != 0 ? view.byteStride : elementSize;
  const std::uint64_t viewEnd = std::uint64_t{view.byteOffset} + view.byteLength;
  const std::uint64_t first = std::uint64_t{view.byteOffset} + accessor.byteOffset;
  const bool fits = view.byteOffset <= buffer.size() && view.byteLength <= buffer.size() - view.byteOffset &&
                    accessor.byteOffset <= view.byteLength && stride >= elementSize &&
                    (numbers.Count == 0 || (numbers.Count - 1 <= (viewEnd - first) / stride &&
                                            (numbers.Count - 1) * stride + elementSize <= viewEnd - first));
  if (!fits) throw EImportError::AccessorOutOfBuffer(path, index);

  numbers.Values.resize(numbers.Count * numbers.Components);
  double* out = numbers.Values.data();
  for (std::size_t element = 0; element < numbers.Count; ++element) {
    const unsigned char* at = buffer.data() + first + element * stride;
    for (std::size_t component = 0; component < numbers.Components; ++component, at += componentSize)
      *out++ = Component(at, accessor.componentType, accessor.normalized);
  }
  return numbers;
}

} // namespace vk0

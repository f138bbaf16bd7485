/*
 * Turns a glTF accessor into plain numbers in two steps. CheckedLayout resolves accessor, buffer
 * view and buffer by index and makes sure that the last element ends inside the view, raising
 * EImportError otherwise; the two public readers then walk the layout it returns without further
 * bounds checks. AccessorNumbers widens the components to double, while AccessorIndices takes only
 * unsigned integers and gives them as 32-bit numbers. An accessor without a buffer view has a
 * layout with a null First, which both readers answer with zeros.
 */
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

// Zero marks a type the readers do not take, such as a matrix; CheckedLayout turns it into an
// error before it serves as a size.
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

// Copied with memcpy because an offset or stride from the file need not align the address for T,
// and reading through a cast pointer would then be undefined.
template <typename T> double Load(const unsigned char* at) {
  T value;
  std::memcpy(&value, at, sizeof value);
  return static_cast<double>(value);
}

// One component; a normalized integer as glTF maps it onto 0..1 or -1..1.
double Component(const unsigned char* at, int componentType, bool normalized) {
  switch (componentType) {
  case TINYGLTF_COMPONENT_TYPE_BYTE:
    // A signed type reaches one further below zero than above it: -128 / 127 is about -1.008, so
    // it is raised to -1, which -127 gives exactly.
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

// Where an accessor's elements lie, every bound checked: element k's
// first component is at First + k * Stride, or every element is zero when
// First is null (an accessor without a buffer view).
struct TAccessorLayout {
  // Points into the model, as First does into its buffer, so a layout must not outlive the model
  // or a change to its buffers.
  const tinygltf::Accessor* Accessor = nullptr;
  std::size_t Components = 0;
  std::size_t ComponentSize = 0;
  const unsigned char* First = nullptr;
  std::size_t Stride = 0;
};

TAccessorLayout CheckedLayout(const tinygltf::Model& model, int accessorIndex, std::string_view path) {
  if (accessorIndex < 0 || static_cast<std::size_t>(accessorIndex) >= model.accessors.size())
    throw EImportError::MissingPart(path, "a primitive", PartName("accessor", accessorIndex));
  const tinygltf::Accessor& accessor = model.accessors[static_cast<std::size_t>(accessorIndex)];
  const auto index = static_cast<std::uint64_t>(accessorIndex);
  if (accessor.sparse.isSparse) throw EImportError::SparseAccessor(path, index);
  TAccessorLayout layout{&accessor, ComponentCount(accessor.type), ComponentSize(accessor.componentType)};
  if (layout.Components == 0 || layout.ComponentSize == 0)
    throw EImportError::AccessorType(path, index, "of a scalar or vector type with numbers glTF knows");
  const std::size_t elementSize = layout.Components * layout.ComponentSize;
  const std::size_t count = accessor.count;

  if (accessor.bufferView < 0) {
    // No buffer bounds this count, so it is limited here, before the readers allocate that many
    // elements.
    if (count > kLargestViewlessCount) throw EImportError::AccessorOutOfBuffer(path, index);
    return layout;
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
  // The order of the tests matters: the first three show that viewEnd and first did not wrap and
  // that first is not past viewEnd, and the division bounds count - 1 before it is multiplied by
  // stride. The last element needs only its own size, not a whole stride: 3 VEC3 floats at stride
  // 16 need 2 * 16 + 12 = 44 bytes, not 48. An empty accessor needs none.
  const bool fits = view.byteOffset <= buffer.size() && view.byteLength <= buffer.size() - view.byteOffset &&
                    accessor.byteOffset <= view.byteLength && stride >= elementSize &&
                    (count == 0 || (count - 1 <= (viewEnd - first) / stride &&
                                    (count - 1) * stride + elementSize <= viewEnd - first));
  if (!fits) throw EImportError::AccessorOutOfBuffer(path, index);
  layout.First = buffer.data() + first;
  layout.Stride = static_cast<std::size_t>(stride);
  return layout;
}

// The size of indices says how many elements are read, so the caller sizes it first; T must match
// the accessor's component type.
template <typename T> void LoadIndices(const TAccessorLayout& layout, std::vector<std::uint32_t>& indices) {
  for (std::size_t element = 0; element < indices.size(); ++element) {
    T index;
    std::memcpy(&index, layout.First + element * layout.Stride, sizeof index);
    indices[element] = index;
  }
}

} // namespace

std::string PartName(std::string_view kind, long long index) { return std::string(kind) + " " + std::to_string(index); }

TAccessorNumbers AccessorNumbers(const tinygltf::Model& model, int accessorIndex, std::string_view path) {
  const TAccessorLayout layout = CheckedLayout(model, accessorIndex, path);
  const tinygltf::Accessor& accessor = *layout.Accessor;
  TAccessorNumbers numbers;
  numbers.Count = accessor.count;
  numbers.Components = layout.Components;
  // The resize also fills with zeros, the whole answer for an accessor without a buffer view. The
  // product cannot wrap, since CheckedLayout held the count to the buffer's size or to
  // kLargestViewlessCount.
  numbers.Values.resize(numbers.Count * numbers.Components);
  if (layout.First == nullptr) return numbers;
  double* out = numbers.Values.data();
  for (std::size_t element = 0; element < numbers.Count; ++element) {
    // Elements are a stride apart but components lie close together, so starting afresh from First
    // skips whatever is interleaved between elements.
    const unsigned char* at = layout.First + element * layout.Stride;
    for (std::size_t component = 0; component < numbers.Components; ++component, at += layout.ComponentSize)
      *out++ = Component(at, accessor.componentType, accessor.normalized);
  }
  return numbers;
}

std::vector<std::uint32_t> AccessorIndices(const tinygltf::Model& model, int accessorIndex, std::string_view path) {
  const TAccessorLayout layout = CheckedLayout(model, accessorIndex, path);
  const int type = layout.Accessor->componentType;
  if (layout.Components != 1 ||
      (type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE && type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
       type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT))
    throw EImportError::AccessorType(path, static_cast<std::uint64_t>(accessorIndex),
                                     "a SCALAR accessor of unsigned integers");
  std::vector<std::uint32_t> indices(layout.Accessor->count);
  if (layout.First == nullptr) return indices;
  if (type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE) LoadIndices<std::uint8_t>(layout, indices);
  if (type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) LoadIndices<std::uint16_t>(layout, indices);
  if (type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT) LoadIndices<std::uint32_t>(layout, indices);
  return indices;
}

} // namespace vk0

#include "import/gltf_carried.h"

#include "export/glb_extras.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace vk0 {
namespace {

// What vk0obj put under "vk0" in a part's extras (given as their JSON
// text), or null when they hold no such object.
nlohmann::json CarriedObject(const std::string& extrasText) {
  if (extrasText.empty()) return nullptr;
  nlohmann::json extras = nlohmann::json::parse(extrasText, nullptr, false);
  if (!extras.is_object()) return nullptr;
  const auto carried = extras.find(kExtrasKey);
  return carried != extras.end() && carried->is_object() ? *carried : nullptr;
}

// The count numbers of 32 bits under key, or none where they are not that.
std::optional<std::vector<std::uint32_t>> Uint32s(const nlohmann::json& object, const char* key, std::size_t count) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_array() || it->size() != count) return std::nullopt;
  std::vector<std::uint32_t> numbers;
  for (const nlohmann::json& number : *it) {
    if (!number.is_number_unsigned() || number.get<std::uint64_t>() > std::numeric_limits<std::uint32_t>::max())
      return std::nullopt;
    numbers.push_back(number.get<std::uint32_t>());
  }
  return numbers;
}

std::optional<TScale> CarriedScale(const nlohmann::json& carried) {
  if (carried.is_null()) return std::nullopt;
  const auto bits = Uint32s(carried, kScaleBitsKey, 3);
  if (!bits) return std::nullopt;
  return TScale{std::bit_cast<float>((*bits)[0]), std::bit_cast<float>((*bits)[1]), std::bit_cast<float>((*bits)[2])};
}

std::optional<TFaceGroup> CarriedGroup(const tinygltf::Material& material) {
  const auto values = Uint32s(CarriedObject(material.extras_json_string), kGroupKey, 5);
  if (!values) return std::nullopt;
  return TFaceGroup{(*values)[0], (*values)[1], (*values)[2], (*values)[3], (*values)[4]};
}

// An attribute of a vertex's own, if the primitive has it with the given
// type for each of count vertices; its numbers otherwise none.
std::optional<TAccessorNumbers> VertexAttribute(const tinygltf::Model& model, const tinygltf::Primitive& primitive,
                                                const char* name, int componentType, std::size_t components,
                                                std::size_t count, std::string_view path) {
  const auto attribute = primitive.attributes.find(name);
  if (attribute == primitive.attributes.end() || attribute->second < 0 ||
      static_cast<std::size_t>(attribute->second) >= model.accessors.size())
    return std::nullopt;
  if (model.accessors[static_cast<std::size_t>(attribute->second)].componentType != componentType) return std::nullopt;
  TAccessorNumbers numbers = AccessorNumbers(model, attribute->second, path);
  if (numbers.Components != components || numbers.Count != count) return std::nullopt;
  return numbers;
}

// Whether the mesh still has the vertices and triangles vk0obj wrote.
bool MeshAsWritten(const nlohmann::json& carried, const TLooseModel& loose) {
  if (carried.is_null()) return false;
  const auto vertices = carried.find(kVertexCountKey), triangles = carried.find(kTriangleCountKey);
  return vertices != carried.end() && triangles != carried.end() && vertices->is_number_unsigned() &&
         triangles->is_number_unsigned() && vertices->get<std::uint64_t>() == loose.Vertices.size() &&
         triangles->get<std::uint64_t>() == loose.Indices.size() / 3;
}

// The materials' carried groups: whole, and the records in the file's
// order, while the mesh is as written and every material has one;
// otherwise the values not about triangles, for each group made from a
// material with one. Returns how many groups got values.
std::size_t TakeGroups(const tinygltf::Model& model, const std::vector<TMaterialName>& records,
                       const std::vector<std::size_t>& groupRecords, bool asWritten, TLooseModel& loose) {
  std::vector<std::optional<TFaceGroup>> groups;
  for (const tinygltf::Material& material : model.materials) groups.push_back(CarriedGroup(material));
  if (asWritten && std::all_of(groups.begin(), groups.end(), [](const auto& g) { return g.has_value(); })) {
    loose.Materials = records;
    loose.Groups.clear();
    for (const auto& group : groups) loose.Groups.push_back(*group);
    return groups.size();
  }
  std::size_t taken = 0;
  for (std::size_t k = 0; k < groupRecords.size(); ++k) {
    const std::optional<TFaceGroup>& group = groups[groupRecords[k]];
    if (!group) continue;
    loose.Groups[k].Value0 = group->Value0;
    loose.Groups[k].Value3 = group->Value3;
    loose.Groups[k].Value4 = group->Value4;
    ++taken;
  }
  return taken;
}

// The indices after the last whole triangle, after the triangles' own,
// where they are one or two and name vertices of the mesh.
void TakeLeftoverIndices(const nlohmann::json& carried, TLooseModel& loose) {
  const auto leftover = carried.find(kLeftoverIndicesKey);
  if (leftover == carried.end() || !leftover->is_array()) return;
  const std::size_t count = leftover->size();
  if (count == 0 || count > 2) return;
  const auto values = Uint32s(carried, kLeftoverIndicesKey, count);
  if (!values || std::any_of(values->begin(), values->end(),
                             [&loose](std::uint32_t index) { return index >= loose.Vertices.size(); }))
    return;
  loose.Indices.insert(loose.Indices.end(), values->begin(), values->end());
}

} // namespace

nlohmann::json CarriedModel(const tinygltf::Model& model) {
  nlohmann::json carried = CarriedObject(model.asset.extras_json_string);
  if (!carried.is_object() || carried.value("version", nlohmann::json()) != kExtrasVersion) return nullptr;
  return carried;
}

TCarriedAttributes CarriedAttributes(const tinygltf::Model& model, const tinygltf::Primitive& primitive,
                                     std::size_t vertexCount, std::string_view path) {
  return {
      VertexAttribute(model, primitive, kAuxAttribute, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, 2, vertexCount, path),
      VertexAttribute(model, primitive, kCodesAttribute, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, 3, vertexCount, path)};
}

TPackedVertex TCarriedAttributes::Of(std::size_t i) const {
  TPackedVertex carried{};
  if (Aux) { // normalised bytes come as k / 255
    carried.Aux0 = static_cast<std::uint8_t>(std::lround(Aux->Values[2 * i] * 255));
    carried.Aux1 = static_cast<std::uint8_t>(std::lround(Aux->Values[2 * i + 1] * 255));
  }
  if (Codes) {
    carried.PX = static_cast<std::uint16_t>(Codes->Values[3 * i]);
    carried.PY = static_cast<std::uint16_t>(Codes->Values[3 * i + 1]);
    carried.PZ = static_cast<std::uint16_t>(Codes->Values[3 * i + 2]);
  }
  return carried;
}

TKeptFromFile TakeCarried(const tinygltf::Model& model, const nlohmann::json& carried,
                          const std::vector<TMaterialName>& records, const std::vector<std::size_t>& groupRecords,
                          TCarriedVertices vertices, TLooseModel& loose) {
  TKeptFromFile kept;
  loose.Scale = CarriedScale(carried);
  kept.Scale = loose.Scale.has_value();
  const bool asWritten = MeshAsWritten(carried, loose);
  kept.GroupValuesKept = TakeGroups(model, records, groupRecords, asWritten, loose);
  if (asWritten) TakeLeftoverIndices(carried, loose);
  kept.Groups = loose.Groups.size();
  kept.Vertices = loose.Vertices.size();
  kept.AuxBytesKept = vertices.AuxKept;
  if (vertices.CodesKept == loose.Vertices.size() && vertices.CodesKept > 0) {
    loose.CarriedCodes = std::move(vertices.Codes);
    kept.CodesKept = vertices.CodesKept;
  }
  return kept;
}

} // namespace vk0

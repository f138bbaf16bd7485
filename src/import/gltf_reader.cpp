#include "import/gltf_reader.h"

#include "errors/import_errors.h"
#include "errors/pack_errors.h"
#include "export/glb_extras.h"
#include "import/gltf_accessors.h"
#include "import/gltf_buffer_plan.h"
#include "import/imported_triangles.h"
#include "import/material_record.h"
#include "import/tinygltf.h"
#include "import/whole_file.h"
#include "model/model_writer.h"
#include "os/file_identity.h"
#include "text/path_text.h"
#include "text/percent_encoding.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <exception>
#include <limits>
#include <map>
#include <numeric>
#include <optional>
#include <set>
#include <tuple>

namespace vk0 {
namespace {

// A node's placement: a 4 x 4 matrix in glTF's column-major order.
using TMatrix = std::array<double, 16>;
constexpr TMatrix kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

TMatrix Product(const TMatrix& a, const TMatrix& b) {
  TMatrix product{};
  for (int column = 0; column < 4; ++column)
    for (int row = 0; row < 4; ++row)
      for (int k = 0; k < 4; ++k) product[column * 4 + row] += a[k * 4 + row] * b[column * 4 + k];
  return product;
}

// The node's own transform: its matrix, or translation x rotation x scale.
TMatrix LocalMatrix(const tinygltf::Node& node) {
  TMatrix matrix = kIdentity;
  if (node.matrix.size() == 16) {
    std::copy(node.matrix.begin(), node.matrix.end(), matrix.begin());
    return matrix;
  }
  if (node.rotation.size() == 4) {
    const double x = node.rotation[0], y = node.rotation[1], z = node.rotation[2], w = node.rotation[3];
    // clang-format off
    matrix = {1 - 2 * (y * y + z * z), 2 * (x * y + z * w),     2 * (x * z - y * w),     0,
              2 * (x * y - z * w),     1 - 2 * (x * x + z * z), 2 * (y * z + x * w),     0,
              2 * (x * z + y * w),     2 * (y * z - x * w),     1 - 2 * (x * x + y * y), 0,
              0,                       0,                       0,                       1};
    // clang-format on
  }
  if (node.scale.size() == 3)
    for (int column = 0; column < 3; ++column)
      for (int row = 0; row < 3; ++row) matrix[column * 4 + row] *= node.scale[static_cast<std::size_t>(column)];
  if (node.translation.size() == 3)
    for (int row = 0; row < 3; ++row) matrix[12 + row] = node.translation[static_cast<std::size_t>(row)];
  return matrix;
}

// Whether the transform turns the mesh inside out, so that corners
// counter-clockwise before are clockwise after.
bool Mirrors(const TMatrix& m) {
  const double determinant =
      m[0] * (m[5] * m[10] - m[9] * m[6]) - m[4] * (m[1] * m[10] - m[9] * m[2]) + m[8] * (m[1] * m[6] - m[5] * m[2]);
  return determinant < 0;
}

// One node with a mesh, as the walk reaches it.
struct TMeshInstance {
  int Mesh;
  TMatrix Placement;
};

// The meshes of the scene's nodes, depth first, each child after its
// parent in the order the parent lists them. A node reached twice (the
// nodes must form trees) is refused, so the walk ends on any file.
std::vector<TMeshInstance> MeshInstances(const tinygltf::Model& model, std::string_view path) {
  std::vector<int> roots;
  if (!model.scenes.empty()) {
    const std::size_t scene =
        model.defaultScene >= 0 && static_cast<std::size_t>(model.defaultScene) < model.scenes.size()
            ? static_cast<std::size_t>(model.defaultScene)
            : 0;
    roots = model.scenes[scene].nodes;
  } else {
    // No scene: every node that is no other node's child.
    std::vector<bool> isChild(model.nodes.size(), false);
    for (const tinygltf::Node& node : model.nodes)
      for (const int child : node.children)
        if (child >= 0 && static_cast<std::size_t>(child) < isChild.size())
          isChild[static_cast<std::size_t>(child)] = true;
    for (std::size_t node = 0; node < model.nodes.size(); ++node)
      if (!isChild[node]) roots.push_back(static_cast<int>(node));
  }

  std::vector<TMeshInstance> instances;
  std::vector<bool> reached(model.nodes.size(), false);
  std::vector<std::pair<int, TMatrix>> pending; // a stack, next node last
  for (auto root = roots.rbegin(); root != roots.rend(); ++root) pending.emplace_back(*root, kIdentity);
  while (!pending.empty()) {
    const auto [nodeIndex, parentPlacement] = pending.back();
    pending.pop_back();
    if (nodeIndex < 0 || static_cast<std::size_t>(nodeIndex) >= model.nodes.size())
      throw EImportError::MissingPart(path, "the node tree", PartName("node", nodeIndex));
    if (reached[static_cast<std::size_t>(nodeIndex)])
      throw EImportError::NodeReachedTwice(path, static_cast<std::uint64_t>(nodeIndex));
    reached[static_cast<std::size_t>(nodeIndex)] = true;
    const tinygltf::Node& node = model.nodes[static_cast<std::size_t>(nodeIndex)];
    const TMatrix placement = Product(parentPlacement, LocalMatrix(node));
    if (node.mesh >= 0) {
      if (static_cast<std::size_t>(node.mesh) >= model.meshes.size())
        throw EImportError::MissingPart(path, PartName("node", nodeIndex), PartName("mesh", node.mesh));
      instances.push_back({node.mesh, placement});
    }
    for (auto child = node.children.rbegin(); child != node.children.rend(); ++child)
      pending.emplace_back(*child, placement);
  }
  return instances;
}

// The image of the material's base colour texture, or null.
const tinygltf::Image* BaseColourImage(const tinygltf::Model& model, const tinygltf::Material& material) {
  const int texture = material.pbrMetallicRoughness.baseColorTexture.index;
  if (texture < 0 || static_cast<std::size_t>(texture) >= model.textures.size()) return nullptr;
  const int image = model.textures[static_cast<std::size_t>(texture)].source;
  if (image < 0 || static_cast<std::size_t>(image) >= model.images.size()) return nullptr;
  return &model.images[static_cast<std::size_t>(image)];
}

// Whether the file holds the image's bytes (in a buffer view, or as a data
// URI, which tinygltf reads and leaves no URI for) rather than naming a file.
bool IsEmbedded(const tinygltf::Image& image) { return image.uri.empty(); }

// The model's name for glTF material: after vk0obj's prefix, otherwise
// the file name of its base colour texture's image, or for an image held
// in the file, the image's name (else the material's) with the extension
// of its MIME type; otherwise its own name.
std::string MaterialName(const tinygltf::Model& model, const tinygltf::Material& material) {
  if (const auto name = NameAfterPrefix(material.name)) return std::string(*name);
  if (const tinygltf::Image* image = BaseColourImage(model, material)) {
    if (!IsEmbedded(*image)) return std::string(FileNameOf(PercentDecodedPath(image->uri), kNamedFilePaths));
    return NameWithImageExtension(image->name.empty() ? material.name : image->name, image->mimeType);
  }
  return material.name;
}

// Each record's image, the first material's where several share a name.
TGltfImages MaterialImages(const tinygltf::Model& model, const std::vector<TMaterialName>& records,
                           const std::string& sourceName) {
  TGltfImages images;
  for (std::size_t k = 0; k < records.size(); ++k) {
    const tinygltf::Image* image = BaseColourImage(model, model.materials[k]);
    const std::string name(records[k].Text());
    if (image == nullptr || name.empty() || images.contains(name)) continue;
    TGltfImage& found = images[name];
    if (IsEmbedded(*image)) {
      found.Bytes.assign(image->image.begin(), image->image.end());
    } else {
      const std::string uriPath = PercentDecodedPath(image->uri);
      found.FilePath = NeighbourPath(sourceName, uriPath, kNamedFilePaths);
    }
  }
  return images;
}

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

// What the file's asset says it carries: null when vk0obj did not write it,
// or wrote it in a version this reader does not know.
nlohmann::json CarriedModel(const tinygltf::Model& model) {
  nlohmann::json carried = CarriedObject(model.asset.extras_json_string);
  if (!carried.is_object() || carried.value("version", nlohmann::json()) != kExtrasVersion) return nullptr;
  return carried;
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

// Room for more elements, growing at least twofold, so that many
// primitives each making room stay linear.
template <class T> void ReserveMore(std::vector<T>& elements, std::size_t more) {
  const std::size_t needed = elements.size() + more;
  if (needed > elements.capacity()) elements.reserve(std::max(needed, 2 * elements.capacity()));
}

class TGltfImport {
public:
  TGltfImport(const tinygltf::Model& model, std::string_view path)
      : model_(model), path_(path), carried_(CarriedModel(model)) {}

  TLooseModel Run(const TImportWarning& warn, TKeptFromFile* kept, TGltfImages* images) {
    const std::vector<TMeshInstance> instances = MeshInstances(model_, path_);
    RefuseTooManyVertices(instances);
    triangles_.Reserve(TriangleCountHint(instances));
    for (const TMeshInstance& instance : instances) {
      const tinygltf::Mesh& mesh = model_.meshes[static_cast<std::size_t>(instance.Mesh)];
      for (std::size_t primitive = 0; primitive < mesh.primitives.size(); ++primitive)
        AddPrimitive(instance, primitive, instanceCount_);
      ++instanceCount_;
    }
    std::vector<TMaterialName> records;
    for (const tinygltf::Material& material : model_.materials)
      records.push_back(RecordFromUtf8(path_, MaterialName(model_, material)));
    if (images) *images = MaterialImages(model_, records, std::string(path_));
    const std::vector<std::size_t> groupRecords = triangles_.Finish(records, loose_);
    TKeptFromFile counts = TakeCarried(records, groupRecords);
    if (kept) *kept = counts;
    if (!model_.skins.empty()) left_[TIgnoredPart::Skins] = true;
    for (const auto& [part, found] : left_)
      if (found && warn) warn(IgnoredPartWarning(path_, part));
    return std::move(loose_);
  }

private:
  // About how many triangles the instances' primitives hold, as their
  // accessors claim, for making room once; never more than the buffers could
  // hold, whatever a damaged file claims.
  std::size_t TriangleCountHint(const std::vector<TMeshInstance>& instances) const {
    const auto claimedCount = [&](int accessor) -> std::size_t {
      return accessor >= 0 && static_cast<std::size_t>(accessor) < model_.accessors.size()
                 ? model_.accessors[static_cast<std::size_t>(accessor)].count
                 : 0;
    };
    std::size_t corners = 0, bufferBytes = 0;
    for (const tinygltf::Buffer& buffer : model_.buffers) bufferBytes += buffer.data.size();
    for (const TMeshInstance& instance : instances)
      for (const tinygltf::Primitive& primitive : model_.meshes[static_cast<std::size_t>(instance.Mesh)].primitives)
        if (primitive.mode == TINYGLTF_MODE_TRIANGLES) {
          const auto position = primitive.attributes.find("POSITION");
          corners += primitive.indices >= 0                      ? claimedCount(primitive.indices)
                     : position != primitive.attributes.end() ? claimedCount(position->second)
                                                              : 0;
        }
    return std::min(corners, bufferBytes) / 3;
  }

  // The vertices the instances' primitives would make, as their position
  // accessors claim, counted against what a model file holds before any is
  // made: each node makes its own, once per position and texture accessor.
  void RefuseTooManyVertices(const std::vector<TMeshInstance>& instances) const {
    std::uint64_t total = 0;
    for (std::size_t number = 0; number < instances.size(); ++number) {
      std::set<std::pair<int, int>> made;
      for (const tinygltf::Primitive& primitive :
           model_.meshes[static_cast<std::size_t>(instances[number].Mesh)].primitives) {
        const bool makesVertices =
            (primitive.mode >= TINYGLTF_MODE_TRIANGLES && primitive.mode <= TINYGLTF_MODE_TRIANGLE_FAN) ||
            (primitive.mode == TINYGLTF_MODE_POINTS && !carried_.is_null());
        const auto position = primitive.attributes.find("POSITION");
        if (!makesVertices || position == primitive.attributes.end() || position->second < 0 ||
            static_cast<std::size_t>(position->second) >= model_.accessors.size())
          continue;
        const auto texCoord = primitive.attributes.find("TEXCOORD_0");
        if (!made.emplace(position->second, texCoord == primitive.attributes.end() ? -1 : texCoord->second).second)
          continue;
        total += model_.accessors[static_cast<std::size_t>(position->second)].count;
        if (total > kMaxModelVertices) throw EPackError::TooManyVertices(total, kMaxModelVertices);
      }
    }
  }

  // Whether the mesh still has the vertices and triangles vk0obj wrote.
  bool MeshAsWritten() const {
    if (carried_.is_null()) return false;
    const auto vertices = carried_.find(kVertexCountKey), triangles = carried_.find(kTriangleCountKey);
    return vertices != carried_.end() && triangles != carried_.end() && vertices->is_number_unsigned() &&
           triangles->is_number_unsigned() && vertices->get<std::uint64_t>() == loose_.Vertices.size() &&
           triangles->get<std::uint64_t>() == loose_.Indices.size() / 3;
  }

  // Puts into loose_ what the file carried beyond the mesh, where it fits.
  TKeptFromFile TakeCarried(const std::vector<TMaterialName>& records, const std::vector<std::size_t>& groupRecords) {
    TKeptFromFile kept;
    loose_.Scale = CarriedScale(carried_);
    kept.Scale = loose_.Scale.has_value();
    const bool asWritten = MeshAsWritten();
    kept.GroupValuesKept = TakeGroups(records, groupRecords, asWritten);
    if (asWritten) TakeLeftoverIndices();
    kept.Groups = loose_.Groups.size();
    kept.Vertices = loose_.Vertices.size();
    kept.AuxBytesKept = auxKept_;
    if (codesKept_ == loose_.Vertices.size() && codesKept_ > 0) {
      loose_.CarriedCodes = std::move(codes_);
      kept.CodesKept = codesKept_;
    }
    return kept;
  }

  // The materials' carried groups: whole, and the records in the file's
  // order, while the mesh is as written and every material has one;
  // otherwise the values not about triangles, for each group made from a
  // material with one. Returns how many groups got values.
  std::size_t TakeGroups(const std::vector<TMaterialName>& records, const std::vector<std::size_t>& groupRecords,
                         bool asWritten) {
    std::vector<std::optional<TFaceGroup>> groups;
    for (const tinygltf::Material& material : model_.materials) groups.push_back(CarriedGroup(material));
    if (asWritten && std::all_of(groups.begin(), groups.end(), [](const auto& g) { return g.has_value(); })) {
      loose_.Materials = records;
      loose_.Groups.clear();
      for (const auto& group : groups) loose_.Groups.push_back(*group);
      return groups.size();
    }
    std::size_t taken = 0;
    for (std::size_t k = 0; k < groupRecords.size(); ++k) {
      const std::optional<TFaceGroup>& group = groups[groupRecords[k]];
      if (!group) continue;
      loose_.Groups[k].Value0 = group->Value0;
      loose_.Groups[k].Value3 = group->Value3;
      loose_.Groups[k].Value4 = group->Value4;
      ++taken;
    }
    return taken;
  }

  // The indices after the last whole triangle, after the triangles' own,
  // where they are one or two and name vertices of the mesh.
  void TakeLeftoverIndices() {
    const auto leftover = carried_.find(kLeftoverIndicesKey);
    if (leftover == carried_.end() || !leftover->is_array()) return;
    const std::size_t count = leftover->size();
    if (count == 0 || count > 2) return;
    const auto values = Uint32s(carried_, kLeftoverIndicesKey, count);
    if (!values || std::any_of(values->begin(), values->end(),
                               [this](std::uint32_t index) { return index >= loose_.Vertices.size(); }))
      return;
    loose_.Indices.insert(loose_.Indices.end(), values->begin(), values->end());
  }

  void AddPrimitive(const TMeshInstance& instance, std::size_t primitiveIndex, std::size_t instanceNumber) {
    const tinygltf::Primitive& primitive =
        model_.meshes[static_cast<std::size_t>(instance.Mesh)].primitives[primitiveIndex];
    if (primitive.mode == TINYGLTF_MODE_POINTS) {
      // vk0obj keeps the vertices of a model without triangles as points.
      if (!carried_.is_null() && primitive.attributes.contains("POSITION")) {
        const auto texCoord = primitive.attributes.find("TEXCOORD_0");
        Vertices(instance, instanceNumber, primitive, primitive.attributes.at("POSITION"),
                 texCoord == primitive.attributes.end() ? -1 : texCoord->second);
      } else {
        left_[TIgnoredPart::Points] = true;
      }
      return;
    }
    if (primitive.mode >= TINYGLTF_MODE_LINE && primitive.mode <= TINYGLTF_MODE_LINE_STRIP) {
      left_[TIgnoredPart::Lines] = true;
      return;
    }
    if (primitive.mode < TINYGLTF_MODE_TRIANGLES || primitive.mode > TINYGLTF_MODE_TRIANGLE_FAN)
      throw EImportError::UnknownMode(path_, static_cast<std::uint64_t>(instance.Mesh), primitiveIndex, primitive.mode);
    if (primitive.attributes.contains("NORMAL")) left_[TIgnoredPart::Normals] = true;
    if (!primitive.targets.empty()) left_[TIgnoredPart::MorphTargets] = true;
    const auto position = primitive.attributes.find("POSITION");
    if (position == primitive.attributes.end())
      throw EImportError::NoPositions(path_, static_cast<std::uint64_t>(instance.Mesh), primitiveIndex);
    const auto texCoord = primitive.attributes.find("TEXCOORD_0");
    const int texCoordAccessor = texCoord == primitive.attributes.end() ? -1 : texCoord->second;

    const std::pair<std::uint32_t, std::uint32_t> vertices =
        Vertices(instance, instanceNumber, primitive, position->second, texCoordAccessor);
    const std::uint32_t first = vertices.first, count = vertices.second;
    std::optional<std::size_t> material;
    if (primitive.material >= 0) {
      if (static_cast<std::size_t>(primitive.material) >= model_.materials.size())
        throw EImportError::MissingPart(path_, PartName("mesh", instance.Mesh),
                                        PartName("material", primitive.material));
      material = static_cast<std::size_t>(primitive.material);
    }
    std::vector<std::uint32_t> corners = Corners(primitive, count);
    const bool mirrored = Mirrors(instance.Placement);
    const auto checked = [&](std::size_t corner, std::size_t triangleNumber) {
      if (corners[corner] >= count)
        throw EImportError::VertexOutOfRange(path_, triangleNumber, std::uint64_t{corners[corner]} + 1, count);
      return first + corners[corner];
    };
    const auto addTriangle = [&](std::size_t a, std::size_t b, std::size_t c) {
      const std::size_t number = triangles_.size() + 1;
      const std::uint32_t x = checked(a, number), y = checked(b, number), z = checked(c, number);
      if (mirrored)
        triangles_.Add(x, y, z, material);
      else
        triangles_.Add(z, y, x, material); // vk0obj reverses each triangle's corners
    };
    const std::size_t n = corners.size();
    if (primitive.mode == TINYGLTF_MODE_TRIANGLES) {
      // The list itself becomes the run: each triangle's corners in place.
      corners.resize(n - n % 3);
      for (std::size_t i = 0; i < corners.size(); i += 3) {
        const std::size_t number = triangles_.size() + i / 3 + 1;
        const std::uint32_t x = checked(i, number), y = checked(i + 1, number), z = checked(i + 2, number);
        corners[i] = mirrored ? x : z;
        corners[i + 1] = y;
        corners[i + 2] = mirrored ? z : x; // vk0obj reverses each triangle's corners
      }
      triangles_.AddRun(corners, material);
    } else if (primitive.mode == TINYGLTF_MODE_TRIANGLE_STRIP) {
      for (std::size_t i = 0; i + 2 < n; ++i) i % 2 == 0 ? addTriangle(i, i + 1, i + 2) : addTriangle(i, i + 2, i + 1);
    } else {
      for (std::size_t i = 1; i + 1 < n; ++i) addTriangle(i, i + 1, 0);
    }
  }

  // The primitive's corner list: its indices, or every vertex in order.
  std::vector<std::uint32_t> Corners(const tinygltf::Primitive& primitive, std::uint32_t vertexCount) const {
    if (primitive.indices >= 0) return AccessorIndices(model_, primitive.indices, path_);
    std::vector<std::uint32_t> corners(vertexCount);
    std::iota(corners.begin(), corners.end(), std::uint32_t{0});
    return corners;
  }

  // The first of the primitive's vertices in the model and their count,
  // added on the first use of the accessors by the node.
  std::pair<std::uint32_t, std::uint32_t> Vertices(const TMeshInstance& instance, std::size_t instanceNumber,
                                                   const tinygltf::Primitive& primitive, int positionAccessor,
                                                   int texCoordAccessor) {
    const auto key = std::make_tuple(instanceNumber, positionAccessor, texCoordAccessor);
    if (const auto known = firstVertices_.find(key); known != firstVertices_.end()) return known->second;
    const TAccessorNumbers positions = AccessorNumbers(model_, positionAccessor, path_);
    if (positions.Components != 3)
      throw EImportError::AccessorType(path_, static_cast<std::uint64_t>(positionAccessor), "a VEC3 accessor");
    TAccessorNumbers texCoords;
    if (texCoordAccessor >= 0) {
      texCoords = AccessorNumbers(model_, texCoordAccessor, path_);
      if (texCoords.Components != 2 || texCoords.Count != positions.Count)
        throw EImportError::AccessorType(path_, static_cast<std::uint64_t>(texCoordAccessor),
                                         "a VEC2 accessor as long as its primitive's positions");
    }
    if (positions.Count > std::numeric_limits<std::uint32_t>::max() - loose_.Vertices.size())
      throw EImportError::AccessorOutOfBuffer(path_, static_cast<std::uint64_t>(positionAccessor));
    const auto first = static_cast<std::uint32_t>(loose_.Vertices.size());
    const bool placed = instance.Placement != kIdentity;
    ReserveMore(loose_.Vertices, positions.Count);
    ReserveMore(codes_, positions.Count);
    const std::optional<TAccessorNumbers> aux = VertexAttribute(
        model_, primitive, kAuxAttribute, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, 2, positions.Count, path_);
    const std::optional<TAccessorNumbers> codes = VertexAttribute(
        model_, primitive, kCodesAttribute, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, 3, positions.Count, path_);
    for (std::size_t i = 0; i < positions.Count; ++i) {
      std::array<double, 3> p = {positions.Values[3 * i], positions.Values[3 * i + 1], positions.Values[3 * i + 2]};
      if (placed) {
        const TMatrix& m = instance.Placement;
        p = {m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12], m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13],
             m[2] * p[0] + m[6] * p[1] + m[10] * p[2] + m[14]};
      }
      TLooseVertex vertex;
      vertex.X = -static_cast<float>(p[0]); // vk0obj writes -X
      vertex.Y = static_cast<float>(p[1]);
      vertex.Z = static_cast<float>(p[2]);
      if (texCoordAccessor >= 0) {
        vertex.U = static_cast<float>(texCoords.Values[2 * i]);
        vertex.V = static_cast<float>(texCoords.Values[2 * i + 1]) - 1.0f; // vk0obj writes 1 + V
      }
      const TPackedVertex carried = CarriedCodes(aux, codes, i);
      vertex.Aux0 = carried.Aux0, vertex.Aux1 = carried.Aux1;
      loose_.Vertices.push_back(vertex);
      codes_.push_back(carried);
    }
    if (aux) auxKept_ += positions.Count;
    if (codes) codesKept_ += positions.Count;
    const std::pair<std::uint32_t, std::uint32_t> vertices = {first, static_cast<std::uint32_t>(positions.Count)};
    firstVertices_.emplace(key, vertices);
    return vertices;
  }

  // Vertex i's Aux bytes and position codes, as far as the attributes
  // carry them (otherwise zero); the texture codes are left for packing
  // to find, as their floats always give them back.
  static TPackedVertex CarriedCodes(const std::optional<TAccessorNumbers>& aux,
                                    const std::optional<TAccessorNumbers>& codes, std::size_t i) {
    TPackedVertex carried{};
    if (aux) { // normalised bytes come as k / 255
      carried.Aux0 = static_cast<std::uint8_t>(std::lround(aux->Values[2 * i] * 255));
      carried.Aux1 = static_cast<std::uint8_t>(std::lround(aux->Values[2 * i + 1] * 255));
    }
    if (codes) {
      carried.PX = static_cast<std::uint16_t>(codes->Values[3 * i]);
      carried.PY = static_cast<std::uint16_t>(codes->Values[3 * i + 1]);
      carried.PZ = static_cast<std::uint16_t>(codes->Values[3 * i + 2]);
    }
    return carried;
  }

  const tinygltf::Model& model_;
  std::string_view path_;
  TLooseModel loose_;
  TImportedTriangles triangles_;
  std::map<std::tuple<std::size_t, int, int>, std::pair<std::uint32_t, std::uint32_t>> firstVertices_;
  std::map<TIgnoredPart, bool> left_;
  std::size_t instanceCount_ = 0;
  nlohmann::json carried_;           // the asset's carried object, or null
  std::vector<TPackedVertex> codes_; // one per vertex: carried, or zero
  std::size_t auxKept_ = 0, codesKept_ = 0;
};

// What tinygltf reads beside the file goes through here: each buffer file
// as far as its buffer's byteLength (the plan's reads, in order), and a
// file that several buffers name once.
struct TFileAccess {
  const TNeighbourReader* Read;
  const std::vector<std::uint64_t>* Planned;
  std::size_t NextRead = 0;
  std::map<TFileIdentity, std::string> ReadAlready;
  std::exception_ptr Refusal; // the reason a buffer file was refused, to be raised as it is

  const std::string& BytesOf(const std::string& path, std::uint64_t byteCount) {
    std::string& known = ReadAlready[FileIdentityOf(path)];
    if (known.size() < byteCount) known = (*Read)(path, byteCount);
    if (known.size() < byteCount) throw EImportError::TooShort(path, known.size(), byteCount);
    return known;
  }
};

bool ReadNeighbour(std::vector<unsigned char>* out, std::string* err, const std::string& path, void* userData) {
  auto& access = *static_cast<TFileAccess*>(userData);
  try {
    if (!*access.Read) throw EInOutError(io_code::kFileNotFound);
    if (access.NextRead >= access.Planned->size()) throw EImportError::UnplannedBufferRead(QuotedInput(path));
    const std::uint64_t byteCount = (*access.Planned)[access.NextRead++];
    const std::string& bytes = access.BytesOf(path, byteCount);
    out->assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(byteCount));
    return true;
  } catch (const EImportError& refusal) {
    // It names the buffer file, whose path is the glTF's folder and URI.
    if (path.size() <= kQuotedInputLimit) access.Refusal = std::current_exception();
    if (err) *err = refusal.what();
    return false;
  } catch (const Exception& error) {
    if (err) *err = error.what();
    return false;
  }
}

bool AnyFileMayExist(const std::string&, void*) { return true; } // the read tells
std::string PathAsItIs(const std::string& path, void*) { return path; }
bool NeverWrite(std::string*, const std::string&, const std::vector<unsigned char>&, void*) { return false; }
// Images are only named and kept as the file holds them, never decoded:
// only an image held in the file comes here with its bytes.
bool KeepImageUndecoded(tinygltf::Image* image, const int, std::string*, std::string*, int, int,
                        const unsigned char* bytes, int size, void*) {
  if (bytes != nullptr && size > 0) image->image.assign(bytes, bytes + size);
  return true;
}

void PassOnWarnings(std::string_view path, std::string_view text, const TImportWarning& warn) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    if (!line.empty() && warn) warn(ReaderWarning(path, line));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
}

// Loads the file's JSON and its buffers into model, buffer files as the
// plan says; raises what refused a buffer file, or the library's reasons.
void LoadGltf(std::string_view bytes, const std::string& sourceName, const TNeighbourReader& readNeighbour,
              const TGltfBufferPlan& plan, tinygltf::Model& model, const TImportWarning& warn) {
  TFileAccess access{&readNeighbour, &plan.FileReads, 0, {}, nullptr};
  tinygltf::TinyGLTF loader;
  loader.SetFsCallbacks({&AnyFileMayExist, &PathAsItIs, &ReadNeighbour, &NeverWrite, &access});
  loader.SetImageLoader(&KeepImageUndecoded, nullptr);
  loader.SetStoreOriginalJSONForExtrasAndExtensions(true); // read whole by CarriedObject
  std::string error, warnings;
  const std::string folder(FolderBeforeLastEnd(sourceName, kNamedFilePaths));
  const auto length = static_cast<unsigned int>(bytes.size());
  const bool loaded =
      bytes.starts_with("glTF")
          ? loader.LoadBinaryFromMemory(&model, &error, &warnings, reinterpret_cast<const unsigned char*>(bytes.data()),
                                        length, folder)
          : loader.LoadASCIIFromString(&model, &error, &warnings, bytes.data(), length, folder);
  if (!loaded && access.Refusal) std::rethrow_exception(access.Refusal);
  if (!loaded) throw EImportError::Rejected(sourceName, error);
  PassOnWarnings(sourceName, warnings, warn);
}

} // namespace

TLooseModel ReadGltfModelFromBytes(std::string_view bytes, const std::string& sourceName,
                                   const TNeighbourReader& readNeighbour, const TImportWarning& warn,
                                   TKeptFromFile* kept, TGltfImages* images) {
  if (bytes.size() > std::numeric_limits<unsigned int>::max())
    throw EImportError::TooLarge(sourceName, bytes.size(), std::numeric_limits<unsigned int>::max());
  const TGltfBufferPlan plan = PlanGltfBuffers(bytes, sourceName);
  if (!plan.Rewritten.empty()) bytes = plan.Rewritten;
  tinygltf::Model model;
  LoadGltf(bytes, sourceName, readNeighbour, plan, model, warn);
  return TGltfImport(model, sourceName).Run(warn, kept, images);
}

TLooseModel ReadGltfModel(const std::string& path, const TImportWarning& warn, TKeptFromFile* kept,
                          TGltfImages* images) {
  return ReadGltfModelFromBytes(ReadWholeFile(path), path, &ReadRegularFileStart, warn, kept, images);
}

} // namespace vk0

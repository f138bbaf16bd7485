/*
 * Turns the primitives of placed glTF meshes into one list of loose vertices and one of triangles,
 * gathered in parts_. Prepare refuses too many vertices and makes room; AddInstance then sends
 * each primitive by its mode to points, triangles or the set of ignored parts. For triangles the
 * vertices come first, made once per instance and pair of accessors, then the corner list, whose
 * numbers are checked against those vertices and shifted to where they start in the model. Each
 * vertex has its entry in parts_.Carried.Codes at the same position, so both lists must grow
 * together.
 */
#include "import/gltf_primitives.h"

#include "errors/pack_errors.h"
#include "import/gltf_accessors.h"
#include "model/file_axes.h"
#include "model/model_writer.h"

#include <algorithm>
#include <array>
#include <limits>
#include <numeric>

namespace vk0 {
namespace {

bool MakesTriangles(int mode) { return mode >= TINYGLTF_MODE_TRIANGLES && mode <= TINYGLTF_MODE_TRIANGLE_FAN; }

// The primitive's texture coordinate accessor, or -1 for none.
int TexCoordAccessor(const tinygltf::Primitive& primitive) {
  const auto texCoord = primitive.attributes.find("TEXCOORD_0");
  return texCoord == primitive.attributes.end() ? -1 : texCoord->second;
}

// A triangle's corners in the model's order: the file's reversed, as
// vk0obj writes them, unless a mirroring placement reversed them already.
std::array<std::uint32_t, 3> ModelCorners(std::uint32_t a, std::uint32_t b, std::uint32_t c, bool mirrored) {
  return mirrored ? std::array{a, b, c} : ReversedCorners(a, b, c);
}

// Vertex i of the accessors in the model's axes, placed unless placement
// is null, with the Aux bytes carried.
TLooseVertex LooseVertex(const TAccessorNumbers& positions, const std::optional<TAccessorNumbers>& texCoords,
                         std::size_t i, const TPlacement* placement, const TPackedVertex& carried) {
  std::array<double, 3> p = {positions.Values[3 * i], positions.Values[3 * i + 1], positions.Values[3 * i + 2]};
  // The placement works on the file's axes and in doubles, so it comes before ModelX and before
  // the narrowing to float.
  if (placement) p = Placed(*placement, p);
  TLooseVertex vertex;
  vertex.X = ModelX(static_cast<float>(p[0]));
  vertex.Y = static_cast<float>(p[1]);
  vertex.Z = static_cast<float>(p[2]);
  if (texCoords) {
    vertex.U = static_cast<float>(texCoords->Values[2 * i]);
    vertex.V = ModelVFromGlb(static_cast<float>(texCoords->Values[2 * i + 1]));
  }
  vertex.Aux0 = carried.Aux0, vertex.Aux1 = carried.Aux1;
  return vertex;
}

// Room for more elements, growing at least twofold, so that many
// primitives each making room stay linear.
template <class T> void ReserveMore(std::vector<T>& elements, std::size_t more) {
  // Reserving just what is needed could move all elements again for each primitive. With 100
  // elements in a capacity of 100 and 10 more to come, this reserves 200, not 110.
  const std::size_t needed = elements.size() + more;
  if (needed > elements.capacity()) elements.reserve(std::max(needed, 2 * elements.capacity()));
}

} // namespace

// To be called before the first AddInstance, with the instances that will be added: the vertex
// count starts from zero, not from what parts_ holds. Refusing comes before reserving, so a model
// that is too large takes no room here. Each instance's Mesh must be a valid index.
void TGltfPrimitives::Prepare(const std::vector<TMeshInstance>& instances) {
  RefuseTooManyVertices(instances);
  parts_.Triangles.Reserve(TriangleCountHint(instances));
}

void TGltfPrimitives::AddInstance(const TMeshInstance& instance) {
  const tinygltf::Mesh& mesh = model_.meshes[static_cast<std::size_t>(instance.Mesh)];
  for (std::size_t primitive = 0; primitive < mesh.primitives.size(); ++primitive) AddPrimitive(instance, primitive);
  // Raised only after the last primitive, since the number is part of the key in Vertices:
  // primitives of one instance can share vertices, while another instance of the same mesh makes
  // its own, placed its own way.
  ++instanceCount_;
}

// About how many triangles the instances' primitives hold, as their
// accessors claim, for making room once; never more than the buffers could
// hold, whatever a damaged file claims.
std::size_t TGltfPrimitives::TriangleCountHint(const std::vector<TMeshInstance>& instances) const {
  // A missing accessor counts as nothing here; the error for it is raised when the primitive is
  // added.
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
        corners += primitive.indices >= 0                   ? claimedCount(primitive.indices)
                   : position != primitive.attributes.end() ? claimedCount(position->second)
                                                            : 0;
      }
  // A stored corner index takes at least one byte, so the buffers' bytes limit the claim: 3000000
  // claimed corners over 900 bytes reserve 300 triangles. It stays a hint, as strips and fans are
  // not counted and several instances can share one buffer.
  return std::min(corners, bufferBytes) / 3;
}

// The vertices the instances' primitives would make, as their position
// accessors claim, counted against what a model file holds.
void TGltfPrimitives::RefuseTooManyVertices(const std::vector<TMeshInstance>& instances) const {
  std::uint64_t total = 0;
  for (std::size_t number = 0; number < instances.size(); ++number) {
    // Mirrors the sharing in Vertices: within one instance, primitives with the same pair of
    // accessors make their vertices once, so they count once.
    std::set<std::pair<int, int>> made;
    for (const tinygltf::Primitive& primitive :
         model_.meshes[static_cast<std::size_t>(instances[number].Mesh)].primitives) {
      const bool makesVertices =
          MakesTriangles(primitive.mode) || (primitive.mode == TINYGLTF_MODE_POINTS && fromVk0obj_);
      const auto position = primitive.attributes.find("POSITION");
      if (!makesVertices || position == primitive.attributes.end() || position->second < 0 ||
          static_cast<std::size_t>(position->second) >= model_.accessors.size())
        continue;
      if (!made.emplace(position->second, TexCoordAccessor(primitive)).second) continue;
      total += model_.accessors[static_cast<std::size_t>(position->second)].count;
      if (total > kMaxModelVertices) throw EPackError::TooManyVertices(total, kMaxModelVertices);
    }
  }
}

void TGltfPrimitives::AddPrimitive(const TMeshInstance& instance, std::size_t primitiveIndex) {
  const tinygltf::Primitive& primitive =
      model_.meshes[static_cast<std::size_t>(instance.Mesh)].primitives[primitiveIndex];
  // glTF numbers points 0, the three line modes 1 to 3 and the triangle modes 4 to 6; a mode
  // outside these is an error, not an ignored part.
  if (primitive.mode == TINYGLTF_MODE_POINTS)
    AddPoints(instance, primitive);
  else if (primitive.mode >= TINYGLTF_MODE_LINE && primitive.mode <= TINYGLTF_MODE_LINE_STRIP)
    parts_.Left.insert(TIgnoredPart::Lines);
  else if (MakesTriangles(primitive.mode))
    AddTriangles(instance, primitiveIndex, primitive);
  else
    throw EImportError::UnknownMode(path_, static_cast<std::uint64_t>(instance.Mesh), primitiveIndex, primitive.mode);
}

// vk0obj keeps the vertices of a model without triangles as points.
void TGltfPrimitives::AddPoints(const TMeshInstance& instance, const tinygltf::Primitive& primitive) {
  if (fromVk0obj_ && primitive.attributes.contains("POSITION"))
    Vertices(instance, primitive, primitive.attributes.at("POSITION"), TexCoordAccessor(primitive));
  else
    parts_.Left.insert(TIgnoredPart::Points);
}

void TGltfPrimitives::AddTriangles(const TMeshInstance& instance, std::size_t primitiveIndex,
                                   const tinygltf::Primitive& primitive) {
  if (primitive.attributes.contains("NORMAL")) parts_.Left.insert(TIgnoredPart::Normals);
  if (!primitive.targets.empty()) parts_.Left.insert(TIgnoredPart::MorphTargets);
  const auto position = primitive.attributes.find("POSITION");
  if (position == primitive.attributes.end())
    throw EImportError::NoPositions(path_, static_cast<std::uint64_t>(instance.Mesh), primitiveIndex);
  TPrimitiveCorners corners;
  corners.Vertices = Vertices(instance, primitive, position->second, TexCoordAccessor(primitive));
  corners.Material = Material(instance, primitive);
  // Must follow Vertices: a primitive without indices gets one corner for each vertex, so the
  // count has to be known.
  corners.Corners = Corners(primitive, corners.Vertices.Count);
  corners.Mirrored = Mirrors(instance.Placement);
  const std::size_t n = corners.Corners.size();
  if (primitive.mode == TINYGLTF_MODE_TRIANGLES)
    AddList(corners);
  else if (primitive.mode == TINYGLTF_MODE_TRIANGLE_STRIP)
    for (std::size_t i = 0; i + 2 < n; ++i)
      i % 2 == 0 ? AddTriangle(corners, i, i + 1, i + 2) : AddTriangle(corners, i, i + 2, i + 1);
  else
    for (std::size_t i = 1; i + 1 < n; ++i) AddTriangle(corners, i, i + 1, 0);
}

// The list itself becomes the run: each triangle's corners in place.
void TGltfPrimitives::AddList(TPrimitiveCorners& primitive) {
  std::vector<std::uint32_t>& corners = primitive.Corners;
  // One or two corners after the last whole triangle are dropped: 8 corners become 6.
  corners.resize(corners.size() - corners.size() % 3);
  for (std::size_t i = 0; i < corners.size(); i += 3) {
    // Counted from 1 over the whole model, for messages. The run is added only after the loop, so
    // i / 3 stands for this list's earlier triangles: with 10 held and i = 6, this is number 13.
    const std::size_t number = parts_.Triangles.size() + i / 3 + 1;
    const std::uint32_t a = CheckedCorner(primitive, i, number), b = CheckedCorner(primitive, i + 1, number),
                        c = CheckedCorner(primitive, i + 2, number);
    const std::array<std::uint32_t, 3> inModel = ModelCorners(a, b, c, primitive.Mirrored);
    // All three corners were read above, so they can be written over; from here on they are model
    // vertex numbers and must not go through CheckedCorner again.
    std::copy(inModel.begin(), inModel.end(), corners.begin() + static_cast<std::ptrdiff_t>(i));
  }
  parts_.Triangles.AddRun(corners, primitive.Material);
}

void TGltfPrimitives::AddTriangle(const TPrimitiveCorners& primitive, std::size_t a, std::size_t b, std::size_t c) {
  const std::size_t number = parts_.Triangles.size() + 1;
  const std::uint32_t x = CheckedCorner(primitive, a, number), y = CheckedCorner(primitive, b, number),
                      z = CheckedCorner(primitive, c, number);
  const std::array<std::uint32_t, 3> inModel = ModelCorners(x, y, z, primitive.Mirrored);
  parts_.Triangles.Add(inModel[0], inModel[1], inModel[2], primitive.Material);
}

// The vertex of the corner in the model; raises EImportError for one
// beyond the primitive's vertices.
std::uint32_t TGltfPrimitives::CheckedCorner(const TPrimitiveCorners& primitive, std::size_t corner,
                                             std::size_t triangleNumber) const {
  const std::uint32_t vertex = primitive.Corners[corner];
  // Indices count within the primitive, so they are compared with its own count, not the model's.
  // The message counts from 1, in 64 bits so that the largest index does not wrap to 0.
  if (vertex >= primitive.Vertices.Count)
    throw EImportError::VertexOutOfRange(path_, triangleNumber, std::uint64_t{vertex} + 1, primitive.Vertices.Count);
  return primitive.Vertices.First + vertex;
}

std::optional<std::size_t> TGltfPrimitives::Material(const TMeshInstance& instance,
                                                     const tinygltf::Primitive& primitive) const {
  if (primitive.material < 0) return std::nullopt;
  if (static_cast<std::size_t>(primitive.material) >= model_.materials.size())
    throw EImportError::MissingPart(path_, PartName("mesh", instance.Mesh), PartName("material", primitive.material));
  return static_cast<std::size_t>(primitive.material);
}

// The primitive's corner list: its indices, or every vertex in order.
std::vector<std::uint32_t> TGltfPrimitives::Corners(const tinygltf::Primitive& primitive,
                                                    std::uint32_t vertexCount) const {
  if (primitive.indices >= 0) return AccessorIndices(model_, primitive.indices, path_);
  std::vector<std::uint32_t> corners(vertexCount);
  std::iota(corners.begin(), corners.end(), std::uint32_t{0});
  return corners;
}

// The primitive's vertices, added on the instance's first use of the
// accessors.
TGltfPrimitives::TVertexRun TGltfPrimitives::Vertices(const TMeshInstance& instance,
                                                      const tinygltf::Primitive& primitive, int positionAccessor,
                                                      int texCoordAccessor) {
  // Two primitives of one instance that both name positions 3 and texture coordinates 4 get the
  // same run, and the vertices are added once.
  const auto key = std::make_tuple(instanceCount_, positionAccessor, texCoordAccessor);
  if (const auto known = firstVertices_.find(key); known != firstVertices_.end()) return known->second;
  const TVertexRun vertices = MakeVertices(instance, primitive, positionAccessor, texCoordAccessor);
  firstVertices_.emplace(key, vertices);
  return vertices;
}

TGltfPrimitives::TVertexRun TGltfPrimitives::MakeVertices(const TMeshInstance& instance,
                                                          const tinygltf::Primitive& primitive, int positionAccessor,
                                                          int texCoordAccessor) {
  const TAccessorNumbers positions = Positions(positionAccessor);
  std::optional<TAccessorNumbers> texCoords;
  if (texCoordAccessor >= 0) texCoords = TexCoords(texCoordAccessor, positions.Count);
  std::vector<TLooseVertex>& made = parts_.Vertices;
  // Keeps every vertex number within 32 bits, which the casts below and the sum in CheckedCorner
  // rely on. Subtracting from the limit avoids a sum that could wrap.
  if (positions.Count > std::numeric_limits<std::uint32_t>::max() - made.size())
    throw EImportError::AccessorOutOfBuffer(path_, static_cast<std::uint64_t>(positionAccessor));
  const TVertexRun vertices = {static_cast<std::uint32_t>(made.size()), static_cast<std::uint32_t>(positions.Count)};
  ReserveMore(made, positions.Count);
  ReserveMore(parts_.Carried.Codes, positions.Count);
  const TCarriedAttributes carried = CarriedAttributes(model_, primitive, positions.Count, path_);
  const TPlacement* placement = instance.Placement != kUnplaced ? &instance.Placement : nullptr;
  for (std::size_t i = 0; i < positions.Count; ++i) {
    const TPackedVertex codes = carried.Of(i);
    made.push_back(LooseVertex(positions, texCoords, i, placement, codes));
    parts_.Carried.Codes.push_back(codes);
  }
  // An attribute is taken for all of the primitive's vertices or for none, so the counts grow by
  // whole runs. TakeCarried keeps the codes only when CodesKept equals the number of all vertices.
  if (carried.Aux) parts_.Carried.AuxKept += positions.Count;
  if (carried.Codes) parts_.Carried.CodesKept += positions.Count;
  return vertices;
}

TAccessorNumbers TGltfPrimitives::Positions(int accessor) const {
  TAccessorNumbers positions = AccessorNumbers(model_, accessor, path_);
  // LooseVertex reads three numbers per vertex. The component type is left open, so quantised
  // integers pass too.
  if (positions.Components != 3)
    throw EImportError::AccessorType(path_, static_cast<std::uint64_t>(accessor), "a VEC3 accessor");
  return positions;
}

TAccessorNumbers TGltfPrimitives::TexCoords(int accessor, std::size_t vertexCount) const {
  TAccessorNumbers texCoords = AccessorNumbers(model_, accessor, path_);
  // The counts must match because LooseVertex reads both accessors with the same i.
  if (texCoords.Components != 2 || texCoords.Count != vertexCount)
    throw EImportError::AccessorType(path_, static_cast<std::uint64_t>(accessor),
                                     "a VEC2 accessor as long as its primitive's positions");
  return texCoords;
}

} // namespace vk0

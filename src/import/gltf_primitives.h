// The primitives of a glTF's placed meshes (gltf_scene.h) as a loose
// model's vertices and triangles, in the model's own axes (file_axes.h):
// triangles, strips and fans become triangles; other kinds are left out.
#pragma once

#include "errors/import_errors.h"
#include "import/gltf_carried.h"
#include "import/gltf_scene.h"
#include "import/imported_triangles.h"
#include "import/tinygltf.h"
#include "model/loose_model.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace vk0 {

// What the primitives gave.
struct TGltfMeshParts {
  std::vector<TLooseVertex> Vertices;
  TImportedTriangles Triangles;
  TCarriedVertices Carried;    // one set of codes per vertex
  std::set<TIgnoredPart> Left; // the kinds of parts left out
};

class TGltfPrimitives {
public:
  // fromVk0obj: the file carries vk0obj's model (CarriedModel), whose
  // points keep the vertices of a model without triangles; any other
  // file's points are left out.
  TGltfPrimitives(const tinygltf::Model& model, std::string_view path, bool fromVk0obj)
      : model_(model), path_(path), fromVk0obj_(fromVk0obj) {}

  // Before any vertex is made: raises EPackError when the instances would
  // make more vertices than a model file holds, as their accessors claim
  // them, and makes room for the triangles they claim.
  void Prepare(const std::vector<TMeshInstance>& instances);

  // Adds every primitive of the instance's mesh. Each instance makes its
  // own vertices, once per position and texture accessor. Raises
  // EImportError for a primitive the reader refuses.
  void AddInstance(const TMeshInstance& instance);

  // What the instances added gave; this is left empty.
  TGltfMeshParts Take() { return std::move(parts_); }

private:
  // The first of a primitive's vertices in the model, and their count.
  struct TVertexRun {
    std::uint32_t First, Count;
  };

  // One primitive's corner list, ready to become triangles.
  struct TPrimitiveCorners {
    std::vector<std::uint32_t> Corners;
    TVertexRun Vertices;
    std::optional<std::size_t> Material;
    bool Mirrored; // by the instance's placement
  };

  std::size_t TriangleCountHint(const std::vector<TMeshInstance>& instances) const;
  void RefuseTooManyVertices(const std::vector<TMeshInstance>& instances) const;
  void AddPrimitive(const TMeshInstance& instance, std::size_t primitiveIndex);
  void AddPoints(const TMeshInstance& instance, const tinygltf::Primitive& primitive);
  void AddTriangles(const TMeshInstance& instance, std::size_t primitiveIndex, const tinygltf::Primitive& primitive);
  void AddList(TPrimitiveCorners& primitive);
  void AddTriangle(const TPrimitiveCorners& primitive, std::size_t a, std::size_t b, std::size_t c);
  std::uint32_t CheckedCorner(const TPrimitiveCorners& primitive, std::size_t corner, std::size_t triangleNumber) const;
  std::optional<std::size_t> Material(const TMeshInstance& instance, const tinygltf::Primitive& primitive) const;
  std::vector<std::uint32_t> Corners(const tinygltf::Primitive& primitive, std::uint32_t vertexCount) const;
  TVertexRun Vertices(const TMeshInstance& instance, const tinygltf::Primitive& primitive, int positionAccessor,
                      int texCoordAccessor);
  TVertexRun MakeVertices(const TMeshInstance& instance, const tinygltf::Primitive& primitive, int positionAccessor,
                          int texCoordAccessor);
  TAccessorNumbers Positions(int accessor) const;
  TAccessorNumbers TexCoords(int accessor, std::size_t vertexCount) const;

  const tinygltf::Model& model_;
  std::string_view path_;
  bool fromVk0obj_;
  TGltfMeshParts parts_;
  std::size_t instanceCount_ = 0; // the number of the instance being added
  // Each instance's vertices by position and texture accessor.
  std::map<std::tuple<std::size_t, int, int>, TVertexRun> firstVertices_;
};

} // namespace vk0

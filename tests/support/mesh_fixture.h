// A converted model built up in memory for the writers' tests: the header
// and the model a reader would give, with vertices and triangles made to
// order and materials added one face group at a time.
#pragma once

#include "model/model.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <string_view>

namespace vk0::test {

struct MeshFixture {
  TModelHeader header;
  TVarnokmesh model;

  // Vertices whose X is their number, and triangles over the indices 0, 1,
  // 2, 3, ... in order.
  static MeshFixture Triangles(int triangles, std::size_t vertexCount) {
    MeshFixture mesh;
    mesh.model.Vertices = TZeroedArray<TMeshVertex>(vertexCount);
    for (std::size_t i = 0; i < vertexCount; ++i) mesh.model.Vertices[i].X = static_cast<float>(i);
    mesh.header.IndexCount = 3 * triangles;
    mesh.model.Indices = TZeroedArray<std::uint16_t>(static_cast<std::size_t>(mesh.header.IndexCount));
    std::iota(mesh.model.Indices.begin(), mesh.model.Indices.end(), 0);
    return mesh;
  }

  // A material of the name (at most 50 characters) whose face group starts
  // at firstFace; the header counts it.
  void AddMaterial(std::string_view name, std::uint32_t firstFace) {
    TMaterialName material;
    material.Length = static_cast<std::uint8_t>(name.size());
    std::memcpy(material.Chars, name.data(), name.size());
    Append(model.Materials, material);
    Append(model.Groups, TFaceGroup{0, firstFace, 1, 0, 0});
    header.TextureCount = static_cast<std::int32_t>(model.Materials.size());
  }

private:
  template <class T> static void Append(TZeroedArray<T>& array, const T& value) {
    TZeroedArray<T> longer(array.size() + 1);
    std::copy(array.begin(), array.end(), longer.begin());
    longer[array.size()] = value;
    array = std::move(longer);
  }
};

} // namespace vk0::test

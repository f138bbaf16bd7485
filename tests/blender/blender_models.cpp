// Writes the model files the Blender add-on's tests import: crate.vk0 (three
// textured materials, one name longer than Blender keeps), barrel.vk0
// (triangles before the first material, a scale that makes the GLB carry
// the codes), points.vk0 (vertices, no triangles), empty.vk0 (a material
// and no mesh) and damaged.vk0 (crate cut short). Packed at zlib's level 9,
// as vk0pack packs, so an unedited round trip gives the same bytes.
// Usage: blender_models FOLDER
#include "support/model_builder.h"

#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

namespace {

using vk0::TFaceGroup;
using vk0::TPackedVertex;
using vk0::test::ModelFileBuilder;
using vk0::test::SpreadVertices;
using vk0::test::WalkingTriangles;

// Vertices spread over the codes, each with Aux bytes of its own.
std::vector<TPackedVertex> Vertices(std::size_t count) { return SpreadVertices(count, 2024); }

std::string Crate() {
  ModelFileBuilder crate;
  // The last vertex is in no triangle: its texture coordinates live only in the vertex.
  crate.Scale(3.5f, 120.0f, 0.01f).Vertices(Vertices(10)).Indices(WalkingTriangles(6, 9)).CompressionLevel(9);
  crate.Material("wood.png", {7, 0, 2, 0x80000001u, 0xFFFFFFFFu})
      .Material("metal.png", {0, 2, 2, 12, 13})
      .Material(std::string(40, '\xE9') + ".png", {5, 4, 2, 0, 1}); // 84 bytes in UTF-8
  return crate.Build();
}

std::string Barrel() {
  ModelFileBuilder barrel;
  barrel.Scale(0.0f, 2.0f, 5.0f).Vertices(Vertices(8)).Indices(WalkingTriangles(5, 8)).CompressionLevel(9);
  barrel.Material("bark.png", {1, 2, 2, 3, 4}).Material("missing.png", {0, 4, 1, 0, 0});
  return barrel.Build();
}

// Vertices and no triangles: the GLB keeps them as points.
std::string Points() {
  ModelFileBuilder points;
  points.Scale(1.0f, 1.0f, 1.0f).Vertices(Vertices(4)).CompressionLevel(9).Material("a.png", {1, 0, 0, 2, 3});
  return points.Build();
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "Usage: blender_models FOLDER\n";
    return 2;
  }
  const std::string folder = argv[1];
  const std::string crate = Crate();
  vk0::test::WriteBytes(folder + "/crate.vk0", crate);
  vk0::test::WriteBytes(folder + "/barrel.vk0", Barrel());
  vk0::test::WriteBytes(folder + "/points.vk0", Points());
  vk0::test::WriteBytes(folder + "/empty.vk0",
                        ModelFileBuilder().CompressionLevel(9).Material("a.png", {1, 2, 3, 4, 5}).Build());
  vk0::test::WriteBytes(folder + "/damaged.vk0", crate.substr(0, crate.size() - 10));
  return 0;
}

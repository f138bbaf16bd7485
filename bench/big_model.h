// The large model of the conversion benchmarks: a 256 x 256 grid of 65,536
// vertices covered by 1,000,000 triangles in eight face groups, packed at
// zlib level 9 (its OBJ text is about 44 MB), and the same mesh as a binary
// PLY file for converters that cannot read model files.
#pragma once

#include "model/unpack.h"
#include "support/model_builder.h"

#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace vk0::bench {

inline constexpr int kGridSide = 256;
inline constexpr int kTriangleCount = 1'000'000;
inline constexpr int kGroupCount = 8;

// Positions spread over the grid with a height that varies from vertex to
// vertex, and texture coordinates near the middle of their range, so the
// numbers have as many digits as a real model's.
inline std::vector<TPackedVertex> BigModelVertices() {
  std::vector<TPackedVertex> vertices;
  vertices.reserve(kGridSide * kGridSide);
  for (std::uint32_t y = 0; y < kGridSide; ++y)
    for (std::uint32_t x = 0; x < kGridSide; ++x)
      vertices.push_back({static_cast<std::uint16_t>(x * 257),
                          static_cast<std::uint16_t>((x * x * 31 + y * y * 17 + x * y * 7) & 0xFFFF),
                          static_cast<std::uint16_t>(y * 257), static_cast<std::uint16_t>(32768 + x * 3),
                          static_cast<std::uint16_t>(32768 + y * 3), static_cast<std::uint8_t>(x),
                          static_cast<std::uint8_t>(y)});
  return vertices;
}

// Two triangles per grid cell, going round the grid as often as it takes.
inline std::vector<std::uint16_t> BigModelIndices() {
  std::vector<std::uint16_t> indices;
  indices.reserve(3 * kTriangleCount);
  constexpr int cells = (kGridSide - 1) * (kGridSide - 1);
  for (int t = 0; t < kTriangleCount; ++t) {
    const int cell = (t / 2) % cells;
    const int v00 = (cell / (kGridSide - 1)) * kGridSide + cell % (kGridSide - 1);
    const int v10 = v00 + 1, v01 = v00 + kGridSide, v11 = v01 + 1;
    const int corners[2][3] = {{v00, v10, v01}, {v10, v11, v01}};
    for (const int corner : corners[t % 2]) indices.push_back(static_cast<std::uint16_t>(corner));
  }
  return indices;
}

inline test::ModelFileBuilder BigModel() {
  test::ModelFileBuilder builder;
  builder.Scale(12.5f, 3.75f, 12.5f).Vertices(BigModelVertices()).Indices(BigModelIndices()).CompressionLevel(9);
  constexpr std::uint32_t perGroup = kTriangleCount / kGroupCount;
  for (std::uint32_t k = 0; k < kGroupCount; ++k)
    builder.Material("texture_" + std::to_string(k) + ".png", {0, k * perGroup, perGroup, 0, 0});
  return builder;
}

// The same vertices (unpacked) and triangles as a binary little-endian PLY.
inline std::string BigModelPly() {
  const auto packed = BigModelVertices();
  const auto indices = BigModelIndices();
  std::string ply = "ply\nformat binary_little_endian 1.0\nelement vertex " + std::to_string(packed.size()) +
                    "\nproperty float x\nproperty float y\nproperty float z\nproperty float s\nproperty float t\n"
                    "element face " +
                    std::to_string(kTriangleCount) + "\nproperty list uchar int vertex_indices\nend_header\n";
  const auto put = [&ply](auto value) {
    const auto bytes = std::bit_cast<std::array<char, sizeof value>>(value);
    ply.append(bytes.data(), bytes.size());
  };
  for (const TPackedVertex& p : packed) {
    const TMeshVertex v = UnpackVertex(p, {12.5f, 3.75f, 12.5f});
    for (const float f : {v.X, v.Y, v.Z, v.U, v.V}) put(f);
  }
  for (std::size_t i = 0; i < indices.size(); i += 3) {
    put(std::uint8_t{3});
    for (int c = 0; c < 3; ++c) put(std::int32_t{indices[i + c]});
  }
  return ply;
}

} // namespace vk0::bench

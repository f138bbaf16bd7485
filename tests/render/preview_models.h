// The models and textures the preview tests draw: one textured triangle,
// and a crate of three materials (planks on the front and back in a PNG,
// braces on the sides in a TGA, a lid on the top and bottom in a PNG), each
// texture in its own main colour (red, green, blue), so that a picture
// tells which textures it shows. Positions are given in the axes the
// outputs are seen in (Y up, +Z to the front); the model file holds -X.
#pragma once

#include "render/image.h"
#include "render/image_codecs.h"
#include "support/model_builder.h"
#include "support/test_helpers.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vk0::test {

// A corner as the viewer sees it: position, and texture coordinates with T
// running down the image.
struct TViewCorner {
  double X, Y, Z, S, T;
};

inline std::uint16_t CodeFor(double value, double range) {
  return static_cast<std::uint16_t>(std::lround((value / range + 1) / 2 * 65535));
}

// The packed vertex (scale 1 on every axis) for the corner.
inline TPackedVertex PackedCorner(const TViewCorner& c) {
  return {CodeFor(-c.X, 1), CodeFor(c.Y, 1), CodeFor(c.Z, 1), CodeFor(c.S, 128), CodeFor(c.T - 1, 128), 0, 0};
}

inline ModelFileBuilder TexturedTriangle(const std::string& texture) {
  ModelFileBuilder model;
  model
      .Vertices(
          {PackedCorner({-0.8, -0.6, 0, 0, 1}), PackedCorner({0.8, -0.6, 0, 1, 1}), PackedCorner({0, 0.8, 0, 0.5, 0})})
      .Indices({0, 1, 2})
      .Material(texture, {0, 0, 1, 0, 0});
  return model;
}

inline const std::string kCrateSide = "planks.png", kCrateEnd = "braces.tga", kCrateLid = "lid.png";

// A box 2 wide, 1.6 high and 2 deep, two triangles a face: front and back
// (triangles 0-3) with the planks, right and left (4-7) with the braces,
// top and bottom (8-11) with the lid. turn maps each position first, so a
// turned crate is the same model seen from elsewhere.
inline ModelFileBuilder Crate(const std::function<std::array<double, 3>(std::array<double, 3>)>& turn = {}) {
  // Each face: its four corners going round, as (x, y, z).
  const double h = 0.8;
  const std::array<std::array<std::array<double, 3>, 4>, 6> faces{{
      {{{-1, -h, 1}, {1, -h, 1}, {1, h, 1}, {-1, h, 1}}},     // front
      {{{1, -h, -1}, {-1, -h, -1}, {-1, h, -1}, {1, h, -1}}}, // back
      {{{1, -h, 1}, {1, -h, -1}, {1, h, -1}, {1, h, 1}}},     // right
      {{{-1, -h, -1}, {-1, -h, 1}, {-1, h, 1}, {-1, h, -1}}}, // left
      {{{-1, h, 1}, {1, h, 1}, {1, h, -1}, {-1, h, -1}}},     // top
      {{{-1, -h, -1}, {1, -h, -1}, {1, -h, 1}, {-1, -h, 1}}}, // bottom
  }};
  const double st[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  std::vector<TPackedVertex> vertices;
  std::vector<std::uint16_t> indices;
  for (const auto& face : faces) {
    const auto first = static_cast<std::uint16_t>(vertices.size());
    for (int k = 0; k < 4; ++k) {
      const auto p = turn ? turn(face[k]) : face[k];
      vertices.push_back(PackedCorner({p[0], p[1], p[2], st[k][0], st[k][1]}));
    }
    for (const int k : {0, 1, 2, 0, 2, 3}) indices.push_back(static_cast<std::uint16_t>(first + k));
  }
  ModelFileBuilder model;
  model.Vertices(vertices).Indices(indices);
  model.Material(kCrateSide, {0, 0, 4, 0, 0}).Material(kCrateEnd, {0, 4, 4, 0, 0}).Material(kCrateLid, {0, 8, 4, 0, 0});
  return model;
}

// A 64 x 64 texture: boards of the base colour with darker seams every 16
// rows (or columns), and a darker frame round the edge.
inline TRgbaImage BoardTexture(std::array<std::uint8_t, 3> base, bool acrossRows) {
  TRgbaImage image{64, 64, std::vector<std::uint8_t>(64 * 64 * 4)};
  for (std::size_t y = 0; y < 64; ++y)
    for (std::size_t x = 0; x < 64; ++x) {
      const std::size_t along = acrossRows ? y : x;
      const bool dark = x < 4 || y < 4 || x >= 60 || y >= 60 || along % 16 == 0 || (x + y) % 23 == 0;
      std::uint8_t* p = image.Pixels.data() + 4 * (y * 64 + x);
      for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>(dark ? base[c] * 2 / 3 : base[c]);
      p[3] = 255;
    }
  return image;
}

inline std::string PngBytes(const TRgbaImage& image) {
  std::string bytes;
  EncodePng(image, [&bytes](const std::uint8_t* data, std::size_t count) {
    bytes.append(reinterpret_cast<const char*>(data), count);
  });
  return bytes;
}

// An uncompressed 32-bit TGA, rows from the top.
inline std::string TgaBytes(const TRgbaImage& image) {
  std::string bytes(18, '\0');
  bytes[2] = 2; // true colour
  bytes[12] = static_cast<char>(image.Width & 0xFF), bytes[13] = static_cast<char>(image.Width >> 8);
  bytes[14] = static_cast<char>(image.Height & 0xFF), bytes[15] = static_cast<char>(image.Height >> 8);
  bytes[16] = 32, bytes[17] = 0x28; // 8 alpha bits, top-left origin
  for (std::size_t i = 0; i < image.Width * image.Height; ++i) {
    const std::uint8_t* p = image.Pixels.data() + 4 * i;
    bytes += {static_cast<char>(p[2]), static_cast<char>(p[1]), static_cast<char>(p[0]), static_cast<char>(p[3])};
  }
  return bytes;
}

inline const std::array<std::uint8_t, 3> kPlanksColour{188, 84, 52}, kBracesColour{70, 160, 80},
    kLidColour{66, 104, 190};

// The crate's three textures, written into the folder.
inline void WriteCrateTextures(const std::string& folder) {
  WriteBytes(folder + "/" + kCrateSide, PngBytes(BoardTexture(kPlanksColour, true)));
  WriteBytes(folder + "/" + kCrateEnd, TgaBytes(BoardTexture(kBracesColour, false)));
  WriteBytes(folder + "/" + kCrateLid, PngBytes(BoardTexture(kLidColour, false)));
}

} // namespace vk0::test

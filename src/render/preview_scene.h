// A model made ready to draw: every triangle's corners placed on the
// picture's sample grid as the fixed view sees them (view.h), framed so the
// model fills the picture, each triangle with its light and its paint.
#pragma once

#include "model/mesh_vertices.h"
#include "model/model.h"
#include "render/paint.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vk0 {

// A corner on the sample grid: X to the right and Y down, in samples;
// InverseDepth is 1 / (distance from the camera along its view), and the
// texture coordinates are divided by that distance, so that all three
// can be interpolated straight across the picture.
struct TSceneCorner {
  double X, Y, InverseDepth, SOverDepth, TOverDepth;
};

struct TSceneTriangle {
  std::uint32_t Corners[3];
  std::uint16_t Light; // 0 to 256: how much of its paint's colour shows
  std::uint32_t Paint; // into TPreviewScene::Paints
};

struct TPreviewScene {
  std::vector<TSceneCorner> Corners;
  std::vector<TSceneTriangle> Triangles; // in the model's order
  std::vector<TPaint> Paints;
};

// The model's triangles (the conversion's: the same count, materials and
// texture coordinates; positions in the GLB's axes) on a grid of side x
// side samples. Triangles with a corner whose position is not finite,
// those the index pack did not reach, and those that repeat an earlier
// triangle's corners in the same order (which could never show), are left
// out. textures holds the
// decoded texture of each material name that has one; the other materials
// get their flat colour. Raises EVertexIndexOutOfRange, as the GLB does,
// for a corner past the vertices.
TPreviewScene BuildPreviewScene(const TModelHeader& header, const TVarnokmesh& model, const TMeshVertices& vertices,
                                const std::map<std::string, TRgbaImage>& textures, std::size_t side);

} // namespace vk0

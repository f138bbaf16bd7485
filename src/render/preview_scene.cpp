#include "render/preview_scene.h"

#include "errors/errors.h"
#include "export/material_switches.h"
#include "render/view.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace vk0 {
namespace {

// 16-bit indices reach no further than this many vertices.
constexpr std::size_t kReachableVertices = 65536;

struct TWorldVertex {
  TDirection Position; // the GLB's axes: (-X, Y, Z)
  double S, T;         // the GLB's texture coordinates: (U, 1 + V), T down the image
  bool Finite;
};

std::vector<TWorldVertex> ReachableVertices(const TMeshVertices& vertices) {
  std::vector<TWorldVertex> world(std::min(vertices.size(), kReachableVertices));
  for (const TVertexPart part : {TVertexPart::Position, TVertexPart::TexCoord})
    vertices.ForEachChunk(part, [&](std::size_t first, std::span<const TMeshVertex> chunk) {
      for (std::size_t i = 0; i < chunk.size() && first + i < world.size(); ++i) {
        const TMeshVertex& v = chunk[i];
        TWorldVertex& w = world[first + i];
        if (part == TVertexPart::Position) {
          w.Position = {-static_cast<double>(v.X), v.Y, v.Z};
          w.Finite = std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.Z);
        } else {
          w.S = v.U;
          w.T = 1.0 + static_cast<double>(v.V);
        }
      }
    });
  return world;
}

// The paint of every material record, then that of triangles without one.
std::vector<TPaint> MaterialPaints(const TVarnokmesh& model, const std::map<std::string, TRgbaImage>& textures) {
  std::vector<TPaint> paints;
  for (const TMaterialName& material : model.Materials) {
    const std::string name(material.Text());
    const auto found = textures.find(name);
    paints.push_back(found != textures.end() ? TPaint{&found->second, {}} : TPaint{nullptr, FlatColourOf(name)});
  }
  paints.push_back({nullptr, kNoMaterialColour});
  return paints;
}

struct TBounds {
  TDirection Middle;
  double Radius;
};

TBounds BoundsOf(const std::vector<TWorldVertex>& world, const std::vector<bool>& used) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  TDirection low{kInf, kInf, kInf}, high{-kInf, -kInf, -kInf};
  for (std::size_t i = 0; i < world.size(); ++i) {
    if (!used[i]) continue;
    const TDirection& p = world[i].Position;
    low = {std::min(low.X, p.X), std::min(low.Y, p.Y), std::min(low.Z, p.Z)};
    high = {std::max(high.X, p.X), std::max(high.Y, p.Y), std::max(high.Z, p.Z)};
  }
  if (low.X > high.X) return {{0, 0, 0}, 1};
  const TDirection half{(high.X - low.X) / 2, (high.Y - low.Y) / 2, (high.Z - low.Z) / 2};
  const double radius = std::sqrt(Dot(half, half));
  return {{low.X + half.X, low.Y + half.Y, low.Z + half.Z}, radius > 0 ? radius : 1};
}

// How much key light a face gets, turned towards the camera whichever way
// its corners go round, as a share of 256.
std::uint16_t FaceLight(const TDirection& a, const TDirection& b, const TDirection& c, const TDirection& camera) {
  const TDirection ab{b.X - a.X, b.Y - a.Y, b.Z - a.Z}, ac{c.X - a.X, c.Y - a.Y, c.Z - a.Z};
  TDirection normal{ab.Y * ac.Z - ab.Z * ac.Y, ab.Z * ac.X - ab.X * ac.Z, ab.X * ac.Y - ab.Y * ac.X};
  const double length = std::sqrt(Dot(normal, normal));
  double lit = 0;
  if (length > 0 && std::isfinite(length)) {
    const TDirection toCamera{camera.X - a.X, camera.Y - a.Y, camera.Z - a.Z};
    const double facing = Dot(normal, toCamera) < 0 ? -1.0 : 1.0;
    lit = std::max(0.0, facing * Dot(normal, kTowardsLight) / length);
  }
  return static_cast<std::uint16_t>(std::lround(256 * (kAmbientLight + kKeyLight * lit)));
}

// Places the used vertices on the grid: seen from the camera, then the
// whole model's outline scaled and moved to fill the grid inside its margin.
std::vector<TSceneCorner> PlaceCorners(const std::vector<TWorldVertex>& world, const std::vector<bool>& used,
                                       const TBounds& bounds, std::size_t side) {
  const double distance = kCameraDistance * bounds.Radius;
  std::vector<TSceneCorner> corners(world.size(), TSceneCorner{0, 0, 0, 0, 0});
  constexpr double kInf = std::numeric_limits<double>::infinity();
  double lowX = kInf, lowY = kInf, highX = -kInf, highY = -kInf;
  for (std::size_t i = 0; i < world.size(); ++i) {
    if (!used[i]) continue;
    const TDirection& p = world[i].Position;
    const TDirection offset{p.X - bounds.Middle.X, p.Y - bounds.Middle.Y, p.Z - bounds.Middle.Z};
    const double depth = distance - Dot(offset, kTowardsCamera); // at least 2 radii
    const double x = Dot(offset, kViewRight) / depth, y = Dot(offset, kViewUp) / depth;
    corners[i] = {x, y, 1 / depth, world[i].S / depth, world[i].T / depth};
    lowX = std::min(lowX, x), highX = std::max(highX, x), lowY = std::min(lowY, y), highY = std::max(highY, y);
  }
  const double extent = std::max(highX - lowX, highY - lowY);
  const double scale = extent > 0 ? side * (1 - 2 * kFrameMargin) / extent : 1;
  const double middleX = (lowX + highX) / 2, middleY = (lowY + highY) / 2;
  for (std::size_t i = 0; i < world.size(); ++i) {
    if (!used[i]) continue;
    corners[i].X = side / 2.0 + (corners[i].X - middleX) * scale;
    corners[i].Y = side / 2.0 - (corners[i].Y - middleY) * scale;
  }
  return corners;
}

// The triangles kept so far, chained by their first corner, to tell a
// triangle that repeats a kept one: the same corners in the same order.
// Such a triangle has the very same depth at every sample as the one kept,
// which is drawn before it and keeps every sample it reaches, so leaving
// it out changes no pixel.
class TRepeatedTriangles {
public:
  explicit TRepeatedTriangles(std::size_t vertexCount) : FirstKept(vertexCount, kNone) {}

  // Whether those corners repeat a triangle in kept; if not, they are
  // remembered as the one about to be added to its end.
  bool Seen(const std::vector<TSceneTriangle>& kept, const std::uint16_t* corners) {
    for (std::uint32_t k = FirstKept[corners[0]]; k != kNone; k = NextKept[k])
      if (kept[k].Corners[1] == corners[1] && kept[k].Corners[2] == corners[2]) return true;
    NextKept.push_back(FirstKept[corners[0]]);
    FirstKept[corners[0]] = static_cast<std::uint32_t>(kept.size());
    return false;
  }

private:
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
  std::vector<std::uint32_t> FirstKept; // by corner: the latest kept triangle starting there
  std::vector<std::uint32_t> NextKept;  // by kept triangle: the one kept before it there
};

} // namespace

TPreviewScene BuildPreviewScene(const TModelHeader& header, const TVarnokmesh& model, const TMeshVertices& vertices,
                                const std::map<std::string, TRgbaImage>& textures, std::size_t side) {
  const std::vector<TWorldVertex> world = ReachableVertices(vertices);
  const std::size_t triangles = TrianglesReached(model, TriangleCount(header, model));

  TPreviewScene scene;
  scene.Paints = MaterialPaints(model, textures);
  const std::uint32_t noMaterial = static_cast<std::uint32_t>(scene.Paints.size() - 1);
  const std::vector<TMaterialSwitch> switches = MaterialSwitches(header, model);
  auto nextSwitch = switches.begin();
  std::uint32_t paint = noMaterial;

  // Whether each vertex can be placed, apart from the vertices themselves,
  // so that the million lookups of a large model stay in the cache.
  std::vector<std::uint8_t> finite(world.size());
  for (std::size_t i = 0; i < world.size(); ++i) finite[i] = world[i].Finite;
  std::vector<bool> used(world.size(), false);
  TRepeatedTriangles repeats(world.size());
  scene.Triangles.reserve(triangles);
  for (std::size_t l = 0; l < triangles; ++l) {
    if (nextSwitch != switches.end() && nextSwitch->FirstTriangle == l)
      paint = static_cast<std::uint32_t>((nextSwitch++)->Group);
    const std::uint16_t* corners = TriangleCorners(model, l);
    bool drawn = true;
    for (int c = 0; c < 3; ++c) {
      if (corners[c] >= vertices.size())
        throw EVertexIndexOutOfRange(l + 1, std::uint64_t{corners[c]} + 1, vertices.size());
      drawn = drawn && finite[corners[c]] != 0;
    }
    if (!drawn || repeats.Seen(scene.Triangles, corners)) continue;
    for (int c = 0; c < 3; ++c) used[corners[c]] = true;
    scene.Triangles.push_back({{corners[0], corners[1], corners[2]}, 0, paint});
  }

  const TBounds bounds = BoundsOf(world, used);
  const double distance = kCameraDistance * bounds.Radius;
  const TDirection camera{bounds.Middle.X + distance * kTowardsCamera.X, bounds.Middle.Y + distance * kTowardsCamera.Y,
                          bounds.Middle.Z + distance * kTowardsCamera.Z};
  for (TSceneTriangle& triangle : scene.Triangles)
    triangle.Light = FaceLight(world[triangle.Corners[0]].Position, world[triangle.Corners[1]].Position,
                               world[triangle.Corners[2]].Position, camera);
  scene.Corners = PlaceCorners(world, used, bounds, side);
  return scene;
}

} // namespace vk0

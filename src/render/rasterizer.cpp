#include "render/rasterizer.h"

#include "os/side_by_side.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace vk0 {
namespace {

// Samples of one band at most, so that a band's buffers stay near 32 MB.
constexpr std::size_t kBandSamples = std::size_t{4} << 20;

// The fewest rows of output pixels a band is cut to for sharing among
// threads.
constexpr std::size_t kLeastBandRows = 8;

// The side of the square tiles of samples that a hidden triangle is
// passed over by.
constexpr std::size_t kTileSide = 8;

// The band's samples: depth as 1 / distance (0: nothing drawn), and the
// colour as red, green, blue and a covered flag in the top byte. Beside
// them, for each tile the farthest depth drawn in it (0 while any sample
// is empty), worked out again only when asked for after a sample of the
// tile was drawn: a triangle wholly behind every tile it reaches on some
// rows is not visited on those rows.
struct TSampleBand {
  std::size_t Width = 0, FirstRow = 0, Rows = 0;
  std::vector<float> InverseDepth;
  std::vector<std::uint32_t> Colour;
  std::size_t TilesPerRow = 0;
  std::vector<float> TileFarthest;
  std::vector<std::uint8_t> TileChanged;

  void Clear() {
    InverseDepth.assign(Rows * Width, 0.0f);
    Colour.assign(Rows * Width, 0);
    TilesPerRow = (Width + kTileSide - 1) / kTileSide;
    TileFarthest.assign(TilesPerRow * ((Rows + kTileSide - 1) / kTileSide), 0.0f);
    TileChanged.assign(TileFarthest.size(), 0);
  }

  void Drawn(std::size_t x, std::size_t y) {
    TileChanged[(y - FirstRow) / kTileSide * TilesPerRow + x / kTileSide] = 1;
  }

  // Whether every tile of the tile row from column first to last holds
  // only samples nearer than nearest.
  bool Hidden(std::size_t tileRow, std::size_t first, std::size_t last, double nearest) {
    for (std::size_t column = first; column <= last; ++column) {
      const std::size_t tile = tileRow * TilesPerRow + column;
      if (TileChanged[tile]) {
        TileChanged[tile] = 0;
        TileFarthest[tile] = FarthestIn(tileRow, column);
      }
      if (!(TileFarthest[tile] > nearest)) return false;
    }
    return true;
  }

private:
  float FarthestIn(std::size_t tileRow, std::size_t column) const {
    float farthest = 1e38f;
    const std::size_t rowEnd = std::min(Rows, (tileRow + 1) * kTileSide),
                      xEnd = std::min(Width, (column + 1) * kTileSide);
    for (std::size_t row = tileRow * kTileSide; row < rowEnd; ++row)
      for (std::size_t x = column * kTileSide; x < xEnd; ++x)
        farthest = std::min(farthest, InverseDepth[row * Width + x]);
    return farthest;
  }
};

constexpr std::uint32_t kCovered = 0xFF000000u;

std::uint32_t Packed(std::uint32_t r, std::uint32_t g, std::uint32_t b) { return kCovered | b << 16 | g << 8 | r; }

// The part of t past its whole number, in [0, 1); 0 for no number at all.
double Wrapped(double t) {
  if (!std::isfinite(t)) return 0;
  const double part = t - std::floor(t);
  return part < 1 ? part : 0;
}

// The texture's colour at (s, t), t running down the image, repeated in
// both directions, mixed from the four nearest texels.
std::array<std::uint32_t, 3> Bilinear(const TRgbaImage& texture, double s, double t) {
  const double x = Wrapped(s) * static_cast<double>(texture.Width) - 0.5;
  const double y = Wrapped(t) * static_cast<double>(texture.Height) - 0.5;
  const double left = std::floor(x), top = std::floor(y);
  // Weights in 1/256, so the mixing is in whole numbers.
  const std::uint32_t wx = static_cast<std::uint32_t>((x - left) * 256),
                      wy = static_cast<std::uint32_t>((y - top) * 256);
  const auto column = [&](double c) {
    return static_cast<std::size_t>((static_cast<long long>(c) + static_cast<long long>(texture.Width)) %
                                    static_cast<long long>(texture.Width));
  };
  const auto row = [&](double r) {
    return static_cast<std::size_t>((static_cast<long long>(r) + static_cast<long long>(texture.Height)) %
                                    static_cast<long long>(texture.Height));
  };
  const std::size_t x0 = column(left), x1 = column(left + 1), y0 = row(top), y1 = row(top + 1);
  const std::uint8_t *p00 = texture.PixelAt(x0, y0), *p10 = texture.PixelAt(x1, y0), *p01 = texture.PixelAt(x0, y1),
                     *p11 = texture.PixelAt(x1, y1);
  std::array<std::uint32_t, 3> mixed{};
  for (int c = 0; c < 3; ++c) {
    const std::uint32_t upper = p00[c] * (256 - wx) + p10[c] * wx, lower = p01[c] * (256 - wx) + p11[c] * wx;
    mixed[c] = (upper * (256 - wy) + lower * wy + 32768) >> 16;
  }
  return mixed;
}

// The samples [from, to) of a row, within [x0, x1), where the three edge
// values a x px + b (px = x + 0.5) may all be at least 0, given b and
// -1 / a for each edge (0 for an edge with a = 0, the same all along the
// row, which is left to each sample's test): a sample or two wider than
// exact, so rounding here never drops one that the exact test of each
// sample would keep.
std::pair<std::size_t, std::size_t> RowSpan(const std::array<double, 3>& b, const std::array<double, 3>& minusInverseA,
                                            std::size_t x0, std::size_t x1) {
  double low = static_cast<double>(x0), high = static_cast<double>(x1);
  for (int e = 0; e < 3; ++e) {
    if (minusInverseA[e] == 0) continue;
    const double crossing = b[e] * minusInverseA[e] - 0.5; // the x where the edge value is 0
    if (!std::isfinite(crossing)) continue;
    if (minusInverseA[e] < 0) // a > 0: the value grows to the right
      low = std::max(low, std::floor(crossing) - 1);
    else
      high = std::min(high, std::floor(crossing) + 2);
  }
  if (!(low < high)) return {x0, x0};
  return {static_cast<std::size_t>(low), static_cast<std::size_t>(high)};
}

// Draws one triangle into the band, keeping at each sample the nearest.
void DrawTriangle(const TPreviewScene& scene, const TSceneTriangle& triangle, TSampleBand& band) {
  const TSceneCorner* c[3] = {&scene.Corners[triangle.Corners[0]], &scene.Corners[triangle.Corners[1]],
                              &scene.Corners[triangle.Corners[2]]};
  double area = (c[1]->X - c[0]->X) * (c[2]->Y - c[0]->Y) - (c[1]->Y - c[0]->Y) * (c[2]->X - c[0]->X);
  if (!(area != 0) || !std::isfinite(area)) return;
  if (area < 0) std::swap(c[1], c[2]), area = -area;

  const double bandTop = static_cast<double>(band.FirstRow), bandBottom = bandTop + static_cast<double>(band.Rows);
  const double top = std::min({c[0]->Y, c[1]->Y, c[2]->Y}), bottom = std::max({c[0]->Y, c[1]->Y, c[2]->Y});
  const double left = std::min({c[0]->X, c[1]->X, c[2]->X}), right = std::max({c[0]->X, c[1]->X, c[2]->X});
  if (bottom < bandTop || top >= bandBottom || right < 0 || left >= static_cast<double>(band.Width)) return;
  // Samples whose centres (x + 0.5, y + 0.5) may lie inside.
  const std::size_t x0 = static_cast<std::size_t>(std::max(0.0, std::floor(left - 0.5) + 1));
  const std::size_t x1 =
      static_cast<std::size_t>(std::min(static_cast<double>(band.Width), std::floor(right - 0.5) + 1));
  const std::size_t y0 = static_cast<std::size_t>(std::max(bandTop, std::floor(top - 0.5) + 1));
  const std::size_t y1 = static_cast<std::size_t>(std::min(bandBottom, std::floor(bottom - 0.5) + 1));
  if (x0 >= x1 || y0 >= y1) return;

  const TPaint& paint = scene.Paints[triangle.Paint];
  const std::uint32_t light = triangle.Light;
  const std::uint32_t flat = Packed((paint.Colour[0] * light + 128) >> 8, (paint.Colour[1] * light + 128) >> 8,
                                    (paint.Colour[2] * light + 128) >> 8);
  const double inverseArea = 1 / area;
  // The depth is a plane across the picture: on a strip of rows, the
  // triangle comes no nearer than the plane at the strip's corners, nor
  // than its own nearest corner (with room for rounding).
  const double depthPerX = (-(c[2]->Y - c[1]->Y) * c[0]->InverseDepth - (c[0]->Y - c[2]->Y) * c[1]->InverseDepth -
                            (c[1]->Y - c[0]->Y) * c[2]->InverseDepth) *
                           inverseArea;
  const double depthPerY = ((c[2]->X - c[1]->X) * c[0]->InverseDepth + (c[0]->X - c[2]->X) * c[1]->InverseDepth +
                            (c[1]->X - c[0]->X) * c[2]->InverseDepth) *
                           inverseArea;
  const double nearestCorner = std::max({c[0]->InverseDepth, c[1]->InverseDepth, c[2]->InverseDepth});
  const double nearestX = depthPerX > 0 ? static_cast<double>(x1) - 0.5 : static_cast<double>(x0) + 0.5;
  const double atNearestX = c[0]->InverseDepth + depthPerX * (nearestX - c[0]->X);
  const double a0 = -(c[2]->Y - c[1]->Y), a1 = -(c[0]->Y - c[2]->Y), a2 = -(a0 + a1);
  const std::array<double, 3> minusInverseA{a0 != 0 ? -1 / a0 : 0, a1 != 0 ? -1 / a1 : 0, a2 != 0 ? -1 / a2 : 0};
  for (std::size_t rowsFrom = y0; rowsFrom < y1;) {
    const std::size_t tileRow = (rowsFrom - band.FirstRow) / kTileSide;
    const std::size_t rowsTo = std::min(y1, band.FirstRow + (tileRow + 1) * kTileSide);
    const double nearestY = depthPerY > 0 ? static_cast<double>(rowsTo) - 0.5 : static_cast<double>(rowsFrom) + 0.5;
    const double nearest = std::min(nearestCorner, atNearestX + depthPerY * (nearestY - c[0]->Y)) * (1 + 1e-6);
    const bool hidden = band.Hidden(tileRow, x0 / kTileSide, (x1 - 1) / kTileSide, nearest);
    const std::size_t rowsFirst = rowsFrom;
    rowsFrom = rowsTo;
    if (hidden) continue;
    for (std::size_t y = rowsFirst; y < rowsTo; ++y) {
      const double py = static_cast<double>(y) + 0.5;
      // Each corner's weight at (px, py) is the area of the triangle the
      // sample makes with the opposite edge, as a share of the whole: along
      // the row, e0 and e1 are a0 x px + b0 and a1 x px + b1, and the third
      // weight is what the other two leave.
      const double b0 = (c[2]->X - c[1]->X) * (py - c[1]->Y) + (c[2]->Y - c[1]->Y) * c[1]->X;
      const double b1 = (c[0]->X - c[2]->X) * (py - c[2]->Y) + (c[0]->Y - c[2]->Y) * c[2]->X;
      const auto [from, to] = RowSpan({b0, b1, area - b0 - b1}, minusInverseA, x0, x1);
      float* depthRow = band.InverseDepth.data() + (y - band.FirstRow) * band.Width;
      std::uint32_t* colourRow = band.Colour.data() + (y - band.FirstRow) * band.Width;
      // The weights step along the row; each row starts afresh, so a row's
      // samples do not depend on which band or thread draws it.
      const double start = static_cast<double>(from) + 0.5;
      double w0 = (a0 * start + b0) * inverseArea, w1 = (a1 * start + b1) * inverseArea;
      const double step0 = a0 * inverseArea, step1 = a1 * inverseArea;
      for (std::size_t x = from; x < to; ++x, w0 += step0, w1 += step1) {
        const double w2 = 1 - w0 - w1;
        if (w0 < 0 || w1 < 0 || w2 < 0) continue;
        const double inverseDepth = w0 * c[0]->InverseDepth + w1 * c[1]->InverseDepth + w2 * c[2]->InverseDepth;
        const float depth = static_cast<float>(inverseDepth);
        if (!(depth > depthRow[x])) continue;
        depthRow[x] = depth;
        band.Drawn(x, y);
        if (paint.Texture == nullptr) {
          colourRow[x] = flat;
          continue;
        }
        const double s = (w0 * c[0]->SOverDepth + w1 * c[1]->SOverDepth + w2 * c[2]->SOverDepth) / inverseDepth;
        const double t = (w0 * c[0]->TOverDepth + w1 * c[1]->TOverDepth + w2 * c[2]->TOverDepth) / inverseDepth;
        const auto texel = Bilinear(*paint.Texture, s, t);
        colourRow[x] =
            Packed((texel[0] * light + 128) >> 8, (texel[1] * light + 128) >> 8, (texel[2] * light + 128) >> 8);
      }
    }
  }
}

// The triangles' numbers, those whose nearest corner is nearest first, so
// that the triangles hidden behind them are mostly passed over (Hidden).
// The order of triangles equally near is the model's: a radix sort on the
// float's bits, which for positive numbers go in their order.
std::vector<std::uint32_t> NearestFirst(const TPreviewScene& scene) {
  const std::size_t count = scene.Triangles.size();
  std::vector<std::uint32_t> keys(count), order(count), sorted(count), sortedKeys(count);
  for (std::size_t t = 0; t < count; ++t) {
    const TSceneTriangle& triangle = scene.Triangles[t];
    const float nearest = static_cast<float>(
        std::max({scene.Corners[triangle.Corners[0]].InverseDepth, scene.Corners[triangle.Corners[1]].InverseDepth,
                  scene.Corners[triangle.Corners[2]].InverseDepth}));
    keys[t] = ~std::bit_cast<std::uint32_t>(nearest); // nearest first
    order[t] = static_cast<std::uint32_t>(t);
  }
  for (const int shift : {0, 16}) {
    std::vector<std::size_t> starts(65537, 0);
    for (const std::uint32_t key : keys) ++starts[(key >> shift & 0xFFFF) + 1];
    for (std::size_t d = 1; d < starts.size(); ++d) starts[d] += starts[d - 1];
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t at = starts[keys[i] >> shift & 0xFFFF]++;
      sorted[at] = order[i];
      sortedKeys[at] = keys[i];
    }
    order.swap(sorted);
    keys.swap(sortedKeys);
  }
  return order;
}

// Each band's triangles, by their numbers in triangles: those whose rows
// of samples reach the band's, bandRows rows a band.
std::vector<std::vector<std::uint32_t>> TrianglesOfBands(const TPreviewScene& scene,
                                                         const std::vector<TSceneTriangle>& triangles,
                                                         std::size_t bandCount, std::size_t bandRows) {
  std::vector<std::vector<std::uint32_t>> bands(bandCount);
  const double last = static_cast<double>(bandCount - 1);
  for (std::uint32_t t = 0; t < triangles.size(); ++t) {
    const TSceneTriangle& triangle = triangles[t];
    const double y[3] = {scene.Corners[triangle.Corners[0]].Y, scene.Corners[triangle.Corners[1]].Y,
                         scene.Corners[triangle.Corners[2]].Y};
    const double top = std::floor(std::min({y[0], y[1], y[2]}) / static_cast<double>(bandRows));
    const double bottom = std::floor(std::max({y[0], y[1], y[2]}) / static_cast<double>(bandRows));
    if (!(bottom >= 0 && top <= last)) continue; // outside the picture, or no number
    for (auto b = static_cast<std::size_t>(std::max(top, 0.0)); b <= static_cast<std::size_t>(std::min(bottom, last));
         ++b)
      bands[b].push_back(t);
  }
  return bands;
}

// The band's output pixels: the mean colour of each square's covered
// samples, and the share covered as alpha.
void ResolveBand(const TSampleBand& band, TRgbaImage& image) {
  constexpr std::uint32_t kSamples = kSamplesPerSide * kSamplesPerSide;
  for (std::size_t oy = band.FirstRow / kSamplesPerSide; oy < (band.FirstRow + band.Rows) / kSamplesPerSide; ++oy)
    for (std::size_t ox = 0; ox < image.Width; ++ox) {
      std::uint32_t covered = 0, sum[3] = {0, 0, 0};
      for (std::size_t sy = 0; sy < kSamplesPerSide; ++sy)
        for (std::size_t sx = 0; sx < kSamplesPerSide; ++sx) {
          const std::uint32_t colour =
              band.Colour[(oy * kSamplesPerSide + sy - band.FirstRow) * band.Width + ox * kSamplesPerSide + sx];
          if ((colour & kCovered) == 0) continue;
          ++covered;
          for (int ch = 0; ch < 3; ++ch) sum[ch] += colour >> (8 * ch) & 0xFF;
        }
      std::uint8_t* pixel = image.Pixels.data() + 4 * (oy * image.Width + ox);
      if (covered == 0) continue;
      for (int ch = 0; ch < 3; ++ch) pixel[ch] = static_cast<std::uint8_t>((sum[ch] + covered / 2) / covered);
      pixel[3] = static_cast<std::uint8_t>((255 * covered + kSamples / 2) / kSamples);
    }
}

} // namespace

TRgbaImage DrawScene(const TPreviewScene& scene, std::size_t size, unsigned threads) {
  TRgbaImage image;
  image.Width = image.Height = size;
  image.Pixels.assign(4 * size * size, 0);
  const std::size_t side = size * kSamplesPerSide;
  // Bands small enough for their buffers, and at least one per thread.
  const std::size_t mostRows = std::max<std::size_t>(1, kBandSamples / side / kSamplesPerSide);
  // Up to eight bands a thread, so that the threads whose bands cross the
  // model's busy middle are not left drawing while the others wait; but no
  // band under kLeastBandRows rows, as a triangle crossing several bands
  // is set up again in each.
  const std::size_t bandCount = std::max<std::size_t>(
      (size + mostRows - 1) / mostRows,
      std::min<std::size_t>(8 * std::size_t{threads}, std::max<std::size_t>(1, size / kLeastBandRows)));
  const std::size_t bandOutputRows = (size + bandCount - 1) / bandCount;

  // The triangles copied in that order, so that each band reads them in turn.
  std::vector<TSceneTriangle> triangles;
  triangles.reserve(scene.Triangles.size());
  for (const std::uint32_t t : NearestFirst(scene)) triangles.push_back(scene.Triangles[t]);
  const std::vector<std::vector<std::uint32_t>> bands =
      TrianglesOfBands(scene, triangles, bandCount, bandOutputRows * kSamplesPerSide);
  // Each worker takes the next band not yet taken, into buffers of its own;
  // the bands write apart rows of the picture.
  std::atomic<std::size_t> nextBand{0};
  const auto drawBands = [&] {
    TSampleBand band;
    band.Width = side;
    for (std::size_t b = nextBand++; b < bandCount; b = nextBand++) {
      band.FirstRow = std::min(size, b * bandOutputRows) * kSamplesPerSide;
      band.Rows = std::min(size * kSamplesPerSide, band.FirstRow + bandOutputRows * kSamplesPerSide) - band.FirstRow;
      if (band.Rows == 0) continue;
      band.Clear();
      for (const std::uint32_t t : bands[b]) DrawTriangle(scene, triangles[t], band);
      ResolveBand(band, image);
    }
  };
  // The other workers on threads of their own, as many as can be started;
  // this thread is one of them. A failure stops the others after their band.
  const std::size_t helpers = threads > 1 && bandCount > 1 ? std::min<std::size_t>(threads, bandCount) - 1 : 0;
  RunSideBySide(helpers, drawBands, [&] { nextBand = bandCount; });
  return image;
}

} // namespace vk0

#include "render/rasterizer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace vk0 {
namespace {

// Samples of one band at most, so that a band's buffers stay near 32 MB.
constexpr std::size_t kBandSamples = std::size_t{4} << 20;

// The band's samples: depth as 1 / distance (0: nothing drawn), and the
// colour as red, green, blue and a covered flag in the top byte.
struct TSampleBand {
  std::size_t Width = 0, FirstRow = 0, Rows = 0;
  std::vector<float> InverseDepth;
  std::vector<std::uint32_t> Colour;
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
  const std::uint32_t wx = static_cast<std::uint32_t>((x - left) * 256), wy = static_cast<std::uint32_t>((y - top) * 256);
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
  const std::size_t x1 = static_cast<std::size_t>(std::min(static_cast<double>(band.Width), std::floor(right - 0.5) + 1));
  const std::size_t y0 = static_cast<std::size_t>(std::max(bandTop, std::floor(top - 0.5) + 1));
  const std::size_t y1 = static_cast<std::size_t>(std::min(bandBottom, std::floor(bottom - 0.5) + 1));
  if (x0 >= x1 || y0 >= y1) return;

  const TPaint& paint = scene.Paints[triangle.Paint];
  const std::uint32_t light = triangle.Light;
  const std::uint32_t flat = Packed((paint.Colour[0] * light + 128) >> 8, (paint.Colour[1] * light + 128) >> 8,
                                    (paint.Colour[2] * light + 128) >> 8);
  const double inverseArea = 1 / area;
  for (std::size_t y = y0; y < y1; ++y) {
    const double py = static_cast<double>(y) + 0.5;
    float* depthRow = band.InverseDepth.data() + (y - band.FirstRow) * band.Width;
    std::uint32_t* colourRow = band.Colour.data() + (y - band.FirstRow) * band.Width;
    for (std::size_t x = x0; x < x1; ++x) {
      const double px = static_cast<double>(x) + 0.5;
      // Each corner's weight: the area of the triangle the sample makes
      // with the opposite edge, as a share of the whole.
      const double w0 = ((c[2]->X - c[1]->X) * (py - c[1]->Y) - (c[2]->Y - c[1]->Y) * (px - c[1]->X)) * inverseArea;
      const double w1 = ((c[0]->X - c[2]->X) * (py - c[2]->Y) - (c[0]->Y - c[2]->Y) * (px - c[2]->X)) * inverseArea;
      const double w2 = 1 - w0 - w1;
      if (w0 < 0 || w1 < 0 || w2 < 0) continue;
      const double inverseDepth = w0 * c[0]->InverseDepth + w1 * c[1]->InverseDepth + w2 * c[2]->InverseDepth;
      const float depth = static_cast<float>(inverseDepth);
      if (!(depth > depthRow[x])) continue;
      depthRow[x] = depth;
      if (paint.Texture == nullptr) {
        colourRow[x] = flat;
        continue;
      }
      const double s = (w0 * c[0]->SOverDepth + w1 * c[1]->SOverDepth + w2 * c[2]->SOverDepth) / inverseDepth;
      const double t = (w0 * c[0]->TOverDepth + w1 * c[1]->TOverDepth + w2 * c[2]->TOverDepth) / inverseDepth;
      const auto texel = Bilinear(*paint.Texture, s, t);
      colourRow[x] = Packed((texel[0] * light + 128) >> 8, (texel[1] * light + 128) >> 8, (texel[2] * light + 128) >> 8);
    }
  }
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

TRgbaImage DrawScene(const TPreviewScene& scene, std::size_t size) {
  TRgbaImage image;
  image.Width = image.Height = size;
  image.Pixels.assign(4 * size * size, 0);
  const std::size_t side = size * kSamplesPerSide;
  const std::size_t bandOutputRows = std::max<std::size_t>(1, kBandSamples / side / kSamplesPerSide);
  TSampleBand band;
  band.Width = side;
  for (std::size_t firstRow = 0; firstRow < side; firstRow += bandOutputRows * kSamplesPerSide) {
    band.FirstRow = firstRow;
    band.Rows = std::min(bandOutputRows * kSamplesPerSide, side - firstRow);
    band.InverseDepth.assign(band.Rows * side, 0.0f);
    band.Colour.assign(band.Rows * side, 0);
    for (const TSceneTriangle& triangle : scene.Triangles) DrawTriangle(scene, triangle, band);
    ResolveBand(band, image);
  }
  return image;
}

} // namespace vk0

// Drawing a prepared scene (preview_scene.h) into a picture: each output
// pixel is a square of samples, each sample keeps the nearest triangle
// (a depth buffer; the triangles are drawn nearest corner first, those
// equally near in the scene's order, and of triangles equally near a
// sample the first drawn keeps it), its texture looked up at the
// perspective-correct coordinates with bilinear sampling, and the pixel
// is the mean of its covered samples, its alpha the share covered, so the
// edges are smooth and the background transparent.
#pragma once

#include "render/image.h"
#include "render/preview_scene.h"

#include <cstddef>

namespace vk0 {

// Samples along each side of an output pixel.
inline constexpr std::size_t kSamplesPerSide = 3;

// The picture of size x size pixels; the scene must have been built on a
// grid of size x kSamplesPerSide samples a side. The samples are drawn a
// band of rows at a time, so memory stays small for the largest pictures,
// the bands shared among up to threads threads (fewer where no more can
// be started); the picture is the same whatever the number.
TRgbaImage DrawScene(const TPreviewScene& scene, std::size_t size, unsigned threads = 1);

} // namespace vk0

// The drawing is shared among threads a band of rows at a time, with bands
// cut by the number of threads: the picture must come out the same,
// sample for sample, however many threads draw it.
#include "preview_models.h"

#include "model/reader.h"
#include "render/preview_scene.h"
#include "render/rasterizer.h"
#include "support/test_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vk0 {
namespace {

TEST(Rasterizer, ThePictureIsTheSameOnAnyNumberOfThreads) {
  test::TempDir dir;
  test::WriteBytes(dir.File("model.vk0"), test::Crate().Build());
  const TModelFile read = ReadModelFile(dir.File("model.vk0"), [](THeaderField, const TModelHeader&) {});
  const TMeshVertices vertices(read.PackedVertices, read.PackedVerticesFilled, read.Header.Scale);
  for (const std::size_t size : {16u, 101u, 333u}) {
    SCOPED_TRACE(size);
    const TPreviewScene scene = BuildPreviewScene(read.Header, read.Mesh, vertices, {}, size * kSamplesPerSide);
    const TRgbaImage one = DrawScene(scene, size, 1);
    ASSERT_TRUE(std::any_of(one.Pixels.begin(), one.Pixels.end(), [](std::uint8_t b) { return b != 0; }));
    for (const unsigned threads : {2u, 3u, 7u, 64u}) {
      SCOPED_TRACE(threads);
      EXPECT_TRUE(DrawScene(scene, size, threads).Pixels == one.Pixels);
    }
  }
}

} // namespace
} // namespace vk0

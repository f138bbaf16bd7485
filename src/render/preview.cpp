/*
 * Builds a scene from a model and draws it, and separately saves a picture as a PNG file.
 */
#include "render/preview.h"

#include "io/file_sink.h"
#include "os/processor_count.h"
#include "render/image_codecs.h"
#include "render/preview_scene.h"
#include "render/rasterizer.h"

namespace vk0 {

TRgbaImage RenderPreview(const TModelHeader& header, const TVarnokmesh& model, const TMeshVertices& vertices,
                         const std::map<std::string, TRgbaImage>& textures, unsigned size) {
  // The side must be size * kSamplesPerSide, the grid DrawScene works out again from size. The
  // scene's paints point into textures, which must outlive the drawing.
  const TPreviewScene scene = BuildPreviewScene(header, model, vertices, textures, size * kSamplesPerSide);
  return DrawScene(scene, size, UsableProcessorCount());
}

TOutputFile WritePreviewFile(const std::string& path, const TRgbaImage& image) {
  TOutputFile file(path);
  EncodePng(image, OutputFileSink(file));
  file.Close();
  return file;
}

} // namespace vk0

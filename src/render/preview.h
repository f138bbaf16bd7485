// A model's preview picture: its triangles drawn from a three-quarter
// view above, lit, textured where its textures were found, on a
// transparent square, and saved as a PNG file.
#pragma once

#include "io/byte_sink.h"
#include "model/mesh_vertices.h"
#include "model/model.h"
#include "os/output_file.h"
#include "render/image.h"

#include <map>
#include <string>

namespace vk0 {

// The picture's side in pixels: the default, and the sizes allowed.
inline constexpr unsigned kDefaultPreviewSize = 512;
inline constexpr unsigned kSmallestPreviewSize = 16;
inline constexpr unsigned kLargestPreviewSize = 4096;

// The picture of size x size pixels. textures holds the decoded texture of
// each material name that has one (see BuildPreviewScene). A model with
// no triangle to draw gives a wholly transparent picture. Raises
// EVertexIndexOutOfRange for a corner past the vertices. Drawn on as many
// threads as the process has processors to run them on.
TRgbaImage RenderPreview(const TModelHeader& header, const TVarnokmesh& model, const TMeshVertices& vertices,
                         const std::map<std::string, TRgbaImage>& textures, unsigned size);

// The picture as a PNG file saved for the path, returned completed; it
// replaces any file at the path once placed (PlaceOutputs). Raises the
// output file's errors.
[[nodiscard]] TOutputFile WritePreviewFile(const std::string& path, const TRgbaImage& image);

} // namespace vk0

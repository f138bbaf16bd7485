// The textures a preview draws: each material's texture found beside the
// model or in further folders, as a run that copies textures finds them,
// and decoded into pixels.
#pragma once

#include "model/model.h"
#include "render/image.h"

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vk0 {

// The most texture pixels one preview holds decoded (256 MB of them), so
// that many large textures cannot take the memory of a batch.
inline constexpr std::size_t kPreviewTexturePixels = std::size_t{64} << 20;

// The decoded texture of each material name (each name once) that is
// found in the folders and reads as an image. A name not found gets
// TextureNotFoundWarning; a found file that cannot be read, or holds no
// image stb reads, TextureNotDrawableWarning; a texture that would take
// the textures kept past mostPixels, TextureOverPreviewBudgetWarning.
// Nothing raises but memory running out.
std::map<std::string, TRgbaImage> PreviewTextures(const TVarnokmesh& model, const std::vector<std::string>& folders,
                                                  const std::function<void(const std::string&)>& warn,
                                                  std::size_t mostPixels = kPreviewTexturePixels);

} // namespace vk0

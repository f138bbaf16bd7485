// The textures a preview draws: each material's texture found beside the
// model or in further folders, as a run that copies textures finds them,
// and decoded into pixels.
#pragma once

#include "model/model.h"
#include "render/image.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vk0 {

// The decoded texture of each material name (each name once) that is
// found in the folders and reads as an image. A name not found gets
// TextureNotFoundWarning; a found file that cannot be read, or holds no
// image stb reads, TextureNotDrawableWarning. Nothing raises but memory
// running out.
std::map<std::string, TRgbaImage> PreviewTextures(const TVarnokmesh& model, const std::vector<std::string>& folders,
                                                  const std::function<void(const std::string&)>& warn);

} // namespace vk0

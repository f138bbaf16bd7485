#include "conversion/preview_textures.h"

#include "errors/errors.h"
#include "render/image_codecs.h"
#include "textures/texture_files.h"
#include "textures/texture_paths.h"

#include <cstdint>
#include <optional>
#include <set>

namespace vk0 {
namespace {

// No texture file a preview could draw comes near this; a larger one, as
// a pipe or a device, is a texture that cannot be read.
constexpr std::uint64_t kLargestTextureFile = std::uint64_t{256} << 20;

// The file's image; none when the file cannot be read or decoded. A read
// that fails is the texture's fault, not the run's, so it only costs the
// texture.
std::optional<TRgbaImage> ReadImage(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  try {
    bytes = ReadTexture(path, kLargestTextureFile);
  } catch (const EOutOfMemory&) {
    throw;
  } catch (const Exception&) {
    return std::nullopt;
  }
  return DecodeImage(bytes);
}

} // namespace

std::map<std::string, TRgbaImage> PreviewTextures(const TVarnokmesh& model, const std::vector<std::string>& folders,
                                                  const std::function<void(const std::string&)>& warn,
                                                  std::size_t mostPixels) {
  std::map<std::string, TRgbaImage> textures;
  std::size_t pixelsKept = 0;
  std::set<std::string> tried;
  for (const TMaterialName& material : model.Materials) {
    const std::string name(material.Text());
    if (name.empty() || !tried.insert(name).second) continue;
    if (NamesDevice(name)) {
      if (warn) warn(TextureDeviceNameWarning(name));
      continue;
    }
    const auto found = FindTexture(name, folders);
    if (!found) {
      if (warn) warn(TextureNotFoundWarning(name));
      continue;
    }
    auto image = ReadImage(*found);
    if (!image) {
      if (warn) warn(TextureNotDrawableWarning(name));
      continue;
    }
    const std::size_t pixels = image->Width * image->Height;
    if (pixels > mostPixels - pixelsKept) {
      if (warn) warn(TextureOverPreviewBudgetWarning(name));
      continue;
    }
    pixelsKept += pixels;
    textures.emplace(name, std::move(*image));
  }
  return textures;
}

} // namespace vk0

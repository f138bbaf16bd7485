/*
 * Turns encoded image bytes into RGBA pixels, and RGBA pixels into PNG bytes, through stb.
 * DecodeImage copies stb's buffer into the image's own vector and lets TStbFree release it;
 * EncodePng gathers the encoder's output through AppendBytes, then calls the sink once. Unreadable
 * input gives nullopt, while a failed encoding throws.
 */
#include "render/image_codecs.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <climits>
#include <memory>
#include <new>
#include <vector>

namespace vk0 {
namespace {

struct TStbFree {
  void operator()(unsigned char* pixels) const { stbi_image_free(pixels); }
};

void AppendBytes(void* context, void* data, int size) {
  auto& bytes = *static_cast<std::vector<std::uint8_t>*>(context);
  const auto* first = static_cast<const std::uint8_t*>(data);
  bytes.insert(bytes.end(), first, first + size);
}

} // namespace

std::optional<TRgbaImage> DecodeImage(std::span<const std::uint8_t> bytes) {
  if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
  int width = 0, height = 0, channels = 0;
  const int length = static_cast<int>(bytes.size());
  if (!stbi_info_from_memory(bytes.data(), length, &width, &height, &channels)) return std::nullopt;
  // Judged from the header, before any pixels are decoded: the largest image let through takes 4 x
  // 8192 x 8192 = 268435456 bytes, held twice while stb's buffer is copied.
  if (width <= 0 || height <= 0 || width > kLargestTextureSide || height > kLargestTextureSide) return std::nullopt;
  // The last argument asks for four channels whatever the file holds, so the copy below counts 4
  // bytes a pixel and ignores channels.
  std::unique_ptr<unsigned char, TStbFree> pixels(
      stbi_load_from_memory(bytes.data(), length, &width, &height, &channels, 4));
  if (!pixels) return std::nullopt;
  TRgbaImage image;
  image.Width = static_cast<std::size_t>(width);
  image.Height = static_cast<std::size_t>(height);
  image.Pixels.assign(pixels.get(), pixels.get() + 4 * image.Width * image.Height);
  return image;
}

void EncodePng(const TRgbaImage& image, const TByteSink& sink) {
  std::vector<std::uint8_t> png;
  const int width = static_cast<int>(image.Width), height = static_cast<int>(image.Height);
  if (!stbi_write_png_to_func(AppendBytes, &png, width, height, 4, image.Pixels.data(), 4 * width))
    throw std::bad_alloc(); // the encoder fails only when it runs out of memory
  sink(png.data(), png.size());
}

} // namespace vk0

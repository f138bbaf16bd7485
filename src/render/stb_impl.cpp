// The stb image headers' code, compiled once, with what it may do
// narrowed: no file access of its own (every byte comes through ours), and
// no image format beyond those textures come in.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_TGA
#define STBI_ONLY_BMP
#define STBI_NO_FAILURE_STRINGS
#define STBI_MAX_DIMENSIONS 8192 // kLargestTextureSide
#include <stb_image.h>

// The PNG's rows are deflated by zlib at its fastest level: about three
// times faster than the headers' own deflate, and a preview comes out
// smaller too. The level is fixed, so a picture's bytes are the same on
// every run and system.
#include <cstdlib>
#include <zlib.h>

namespace {

constexpr int kPngDeflateLevel = 1;

unsigned char* DeflatePngData(unsigned char* data, int length, int* deflatedLength, int /*quality*/) {
  uLongf bound = compressBound(static_cast<uLong>(length));
  auto* deflated = static_cast<unsigned char*>(std::malloc(bound));
  if (deflated == nullptr) return nullptr;
  if (compress2(deflated, &bound, data, static_cast<uLong>(length), kPngDeflateLevel) != Z_OK) {
    std::free(deflated);
    return nullptr;
  }
  *deflatedLength = static_cast<int>(bound);
  return deflated;
}

} // namespace

#define STBIW_ZLIB_COMPRESS DeflatePngData
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

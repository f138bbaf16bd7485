// Builds model files in memory for tests: materials with their face groups,
// indices and packed vertices, compressed with zlib into the two packs.
// Every header value and pack can be overridden to make damaged files.
#pragma once

#include "model/model.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vk0::test {

// zlib-wrapped deflate of data at the given level.
std::string ZlibCompress(std::string_view data, int level = 6);
// Deflate of data with zlib's windowBits (8..15 zlib-wrapped, -15..-8 raw,
// 24..31 gzip) and, when given, a preset dictionary.
std::string DeflateStream(std::string_view data, int windowBits, std::string_view dictionary = {});

// Little-endian bytes of index and packed-vertex arrays, as the packs hold them.
std::string IndexBytes(const std::vector<std::uint16_t>& indices);
std::string PackedVertexBytes(const std::vector<TPackedVertex>& vertices);

// count vertices spread over the whole range of codes, drawn from the seed
// by a fixed recurrence, each with Aux bytes of its own.
std::vector<TPackedVertex> SpreadVertices(std::size_t count, std::uint32_t seed);
// count triangles of three different corners each (of at least 4
// vertices), walking the vertices.
std::vector<std::uint16_t> WalkingTriangles(std::size_t count, std::size_t vertexCount);

// A material name record byte for byte: its length byte and up to 50
// characters, the rest of the record zero.
TMaterialName MaterialName(std::uint8_t lengthByte, std::string_view chars);

class ModelFileBuilder {
public:
  ModelFileBuilder& Scale(float x, float y, float z);
  ModelFileBuilder& ScaleBits(std::uint32_t x, std::uint32_t y, std::uint32_t z);
  // A material whose length byte is the name's length (the name fits in 50).
  ModelFileBuilder& Material(std::string_view name, TFaceGroup group = {});
  // A material record given byte for byte: its length byte and up to 50 characters.
  ModelFileBuilder& RawMaterial(std::uint8_t lengthByte, std::string_view chars, TFaceGroup group = {});
  ModelFileBuilder& Indices(std::vector<std::uint16_t> indices);
  ModelFileBuilder& Vertices(std::vector<TPackedVertex> vertices);

  // Overrides of what the builder derives from the contents.
  ModelFileBuilder& TextureCount(std::int32_t count);
  ModelFileBuilder& IndexCount(std::int32_t count);
  ModelFileBuilder& VertexCount(std::int32_t count);
  ModelFileBuilder& IndexPack(std::string bytes);  // raw bytes instead of the compressed indices
  ModelFileBuilder& VertexPack(std::string bytes); // raw bytes instead of the compressed vertices
  ModelFileBuilder& IndexPackSize(std::int32_t size);
  ModelFileBuilder& VertexPackSize(std::int32_t size);
  ModelFileBuilder& CompressionLevel(int level);
  ModelFileBuilder& Trailer(std::string bytes); // bytes after the vertex pack

  std::string Build() const;

private:
  struct Record {
    std::uint8_t lengthByte;
    std::string chars;
    TFaceGroup group;
  };
  std::uint32_t scaleBits_[3] = {0x3F800000, 0x3F800000, 0x3F800000};
  std::vector<Record> materials_;
  std::vector<std::uint16_t> indices_;
  std::vector<TPackedVertex> vertices_;
  std::optional<std::int32_t> textureCount_, indexCount_, vertexCount_, indexPackSize_, vertexPackSize_;
  std::optional<std::string> indexPack_, vertexPack_;
  int level_ = 6;
  std::string trailer_;
};

// Writes bytes to a file, replacing it.
void WriteBytes(const std::string& path, std::string_view bytes);
// The whole content of a file.
std::string ReadBytes(const std::string& path);

// A fresh folder under the system's temporary folder, removed with its contents.
class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return path_; }
  std::string File(std::string_view name) const; // Path() + "/" + name
private:
  std::string path_;
};

} // namespace vk0::test

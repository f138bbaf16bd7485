/*
 * Assembles model files in memory for tests and provides the helpers around them: compression,
 * files on disk, and repeatable vertices and indices. The builder's setters only record values,
 * and nothing is encoded until Build, which turns the lists into bytes, compresses them and writes
 * counts, scale, materials, groups and packs in order. Counts, pack sizes and the packs themselves
 * can each be overridden on their own, so a file can contradict itself exactly where a test wants
 * it to.
 */
#include "support/model_builder.h"

#include <bit>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <zlib.h>

namespace vk0::test {
namespace {

void PutU8(std::string& out, std::uint8_t value) { out.push_back(static_cast<char>(value)); }
// The low byte goes first whatever the host's byte order, and PutU32 builds on this: 0x01020304
// comes out as 04 03 02 01.
void PutU16(std::string& out, std::uint16_t value) {
  PutU8(out, value & 0xFF);
  PutU8(out, value >> 8);
}
void PutU32(std::string& out, std::uint32_t value) {
  PutU16(out, value & 0xFFFF);
  PutU16(out, value >> 16);
}

} // namespace

std::string ZlibCompress(std::string_view data, int level) {
  // The size is in and out: it enters as the worst-case capacity and compress2 replaces it with
  // the length really written, to which the buffer is then cut.
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                static_cast<uLong>(data.size()), level) != Z_OK)
    throw std::runtime_error("compress2 failed");
  out.resize(size);
  return out;
}

// The sign and size of windowBits choose the wrapping, as zlib defines it: negative gives a raw
// stream, 8 to 15 a zlib one, and 16 more a gzip one.
std::string DeflateStream(std::string_view data, int windowBits, std::string_view dictionary) {
  z_stream stream{};
  if (deflateInit2(&stream, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2 failed");
  if (!dictionary.empty())
    deflateSetDictionary(&stream, reinterpret_cast<const Bytef*>(dictionary.data()),
                         static_cast<uInt>(dictionary.size()));
  std::string out(deflateBound(&stream, static_cast<uLong>(data.size())) + 32, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  // A single call has to finish the stream, so any result but Z_STREAM_END is a failure. The state
  // is released before that check so that the throw does not leak it; total_out stays readable
  // afterwards.
  const int result = deflate(&stream, Z_FINISH);
  deflateEnd(&stream);
  if (result != Z_STREAM_END) throw std::runtime_error("deflate failed");
  out.resize(stream.total_out);
  return out;
}

std::string IndexBytes(const std::vector<std::uint16_t>& indices) {
  std::string out;
  for (auto index : indices) PutU16(out, index);
  return out;
}

// Each vertex takes 12 bytes: five 16-bit codes, then the two single bytes.
std::string PackedVertexBytes(const std::vector<TPackedVertex>& vertices) {
  std::string out;
  for (const auto& v : vertices) {
    for (auto code : {v.PX, v.PY, v.PZ, v.PU, v.PV}) PutU16(out, code);
    PutU8(out, v.Aux0);
    PutU8(out, v.Aux1);
  }
  return out;
}

// The length byte is stored as given and not compared with the characters, so the two may
// disagree.
TMaterialName MaterialName(std::uint8_t lengthByte, std::string_view chars) {
  TMaterialName name{};
  if (chars.size() > sizeof name.Chars) throw std::invalid_argument("a material record holds 50 characters");
  name.Length = lengthByte;
  std::memcpy(name.Chars, chars.data(), chars.size());
  return name;
}

ModelFileBuilder& ModelFileBuilder::Scale(float x, float y, float z) {
  return ScaleBits(std::bit_cast<std::uint32_t>(x), std::bit_cast<std::uint32_t>(y), std::bit_cast<std::uint32_t>(z));
}
// Taking bit patterns lets a test store any value, such as a particular NaN, without passing it
// through float arithmetic.
ModelFileBuilder& ModelFileBuilder::ScaleBits(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
  scaleBits_[0] = x;
  scaleBits_[1] = y;
  scaleBits_[2] = z;
  return *this;
}
ModelFileBuilder& ModelFileBuilder::Material(std::string_view name, TFaceGroup group) {
  return RawMaterial(static_cast<std::uint8_t>(name.size()), name, group);
}
// Longer text must be refused here, because Build resizes every name to 50 bytes and would
// silently cut it.
ModelFileBuilder& ModelFileBuilder::RawMaterial(std::uint8_t lengthByte, std::string_view chars, TFaceGroup group) {
  if (chars.size() > 50) throw std::invalid_argument("a material record holds 50 characters");
  materials_.push_back({lengthByte, std::string(chars), group});
  return *this;
}
ModelFileBuilder& ModelFileBuilder::Indices(std::vector<std::uint16_t> indices) {
  indices_ = std::move(indices);
  return *this;
}
ModelFileBuilder& ModelFileBuilder::Vertices(std::vector<TPackedVertex> vertices) {
  vertices_ = std::move(vertices);
  return *this;
}
// Replaces only the number in the header; the materials added are still all written. IndexCount
// and VertexCount work the same way on their lists.
ModelFileBuilder& ModelFileBuilder::TextureCount(std::int32_t count) {
  textureCount_ = count;
  return *this;
}
ModelFileBuilder& ModelFileBuilder::IndexCount(std::int32_t count) {
  indexCount_ = count;
  return *this;
}
ModelFileBuilder& ModelFileBuilder::VertexCount(std::int32_t count) {
  vertexCount_ = count;
  return *this;
}
// These bytes are written as they are, without compression. The index list then serves only for
// the header's default count.
ModelFileBuilder& ModelFileBuilder::IndexPack(std::string bytes) {
  indexPack_ = std::move(bytes);
  return *this;
}
ModelFileBuilder& ModelFileBuilder::VertexPack(std::string bytes) {
  vertexPack_ = std::move(bytes);
  return *this;
}
// Changes the size field alone: the pack is still written whole, so a smaller or larger number
// misstates where it ends.
ModelFileBuilder& ModelFileBuilder::IndexPackSize(std::int32_t size) {
  indexPackSize_ = size;
  return *this;
}
ModelFileBuilder& ModelFileBuilder::VertexPackSize(std::int32_t size) {
  vertexPackSize_ = size;
  return *this;
}
ModelFileBuilder& ModelFileBuilder::CompressionLevel(int level) {
  level_ = level;
  return *this;
}
ModelFileBuilder& ModelFileBuilder::Trailer(std::string bytes) {
  trailer_ = std::move(bytes);
  return *this;
}

// Both packs are made first because their sizes stand in the header, ahead of the data.
std::string ModelFileBuilder::Build() const {
  const std::string indexPack = indexPack_ ? *indexPack_ : ZlibCompress(IndexBytes(indices_), level_);
  const std::string vertexPack = vertexPack_ ? *vertexPack_ : ZlibCompress(PackedVertexBytes(vertices_), level_);
  std::string out;
  PutU32(out, static_cast<std::uint32_t>(textureCount_.value_or(static_cast<std::int32_t>(materials_.size()))));
  PutU32(out, static_cast<std::uint32_t>(indexCount_.value_or(static_cast<std::int32_t>(indices_.size()))));
  PutU32(out, static_cast<std::uint32_t>(vertexCount_.value_or(static_cast<std::int32_t>(vertices_.size()))));
  PutU32(out, static_cast<std::uint32_t>(indexPackSize_.value_or(static_cast<std::int32_t>(indexPack.size()))));
  PutU32(out, static_cast<std::uint32_t>(vertexPackSize_.value_or(static_cast<std::int32_t>(vertexPack.size()))));
  for (auto bits : scaleBits_) PutU32(out, bits);
  // All the 51-byte name records come first, each padded with zeros, and only then the groups at
  // 20 bytes each, in the same order.
  for (const auto& m : materials_) {
    PutU8(out, m.lengthByte);
    std::string chars = m.chars;
    chars.resize(50, '\0');
    out += chars;
  }
  for (const auto& m : materials_)
    for (auto value : {m.group.Value0, m.group.FirstFace, m.group.FaceCount, m.group.Value3, m.group.Value4})
      PutU32(out, value);
  out += indexPack;
  out += vertexPack;
  out += trailer_;
  return out;
}

void WriteBytes(const std::string& path, std::string_view bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!file) throw std::runtime_error("cannot write " + path);
}

// An empty file gives an empty string: the failed insertion marks only the string stream, which is
// not checked.
std::string ReadBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + path);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

TempDir::TempDir() {
  std::random_device seed;
  for (;;) {
    auto candidate = std::filesystem::temp_directory_path() / ("vk0-test-" + std::to_string(seed()));
    // False means the folder already exists, perhaps from another run, so a new number is drawn;
    // other failures throw.
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate.string();
      return;
    }
  }
}

TempDir::~TempDir() {
  // With an error code, a failed deletion is ignored instead of throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::File(std::string_view name) const { return path_ + "/" + std::string(name); }

std::vector<TPackedVertex> SpreadVertices(std::size_t count, std::uint32_t seed) {
  std::vector<TPackedVertex> vertices(count);
  // Unsigned overflow wraps, and the upper 16 bits of the state are the result: seed 1 becomes
  // 1103527590 and yields 16838. The same seed therefore always gives the same vertices.
  const auto next = [&seed] { return static_cast<std::uint16_t>((seed = seed * 1103515245u + 12345u) >> 16); };
  for (auto& v : vertices) {
    v = {next(), next(), next(), next(), next(), 0, 0};
    v.Aux0 = static_cast<std::uint8_t>(v.PX), v.Aux1 = static_cast<std::uint8_t>(v.PY >> 8);
  }
  return vertices;
}

// Triangle l uses the vertices l, l + 1 and l + 3, wrapped: with 4 vertices the first two are 0 1
// 3 and 1 2 0. Under 4 vertices corners repeat, and vertexCount must not be 0 unless count is.
std::vector<std::uint16_t> WalkingTriangles(std::size_t count, std::size_t vertexCount) {
  std::vector<std::uint16_t> indices;
  for (std::size_t l = 0; l < count; ++l)
    for (const std::size_t step : {0, 1, 3}) indices.push_back(static_cast<std::uint16_t>((l + step) % vertexCount));
  return indices;
}

} // namespace vk0::test

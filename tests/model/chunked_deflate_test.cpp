#include "model/chunked_deflate.h"

#include "support/model_builder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <vector>
#include <zlib.h>

namespace vk0 {
namespace {

constexpr std::size_t kChunk = kDeflateChunkSize;

std::string AsString(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

std::span<const std::byte> BytesOf(const std::string& data) { return std::as_bytes(std::span(data)); }

// data's stream alone, on threads threads.
std::string Deflated(const std::string& data, unsigned threads) {
  const std::span<const std::byte> packs[] = {BytesOf(data)};
  return AsString(DeflateInChunks(packs, threads).at(0));
}

// zlib's own inflate of a whole stream, which checks its Adler-32; the
// stream must end exactly where its bytes do.
std::string Inflated(const std::string& stream, std::size_t expectedSize) {
  std::string data(expectedSize + 1, '\0');
  uLongf size = static_cast<uLongf>(data.size());
  uLong used = static_cast<uLong>(stream.size());
  const int result =
      uncompress2(reinterpret_cast<Bytef*>(data.data()), &size, reinterpret_cast<const Bytef*>(stream.data()), &used);
  EXPECT_EQ(result, Z_OK);
  EXPECT_EQ(used, stream.size()) << "bytes after the stream's end";
  data.resize(size);
  return data;
}

std::string RandomBytes(std::size_t count, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::string bytes(count, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random() >> 24);
  return bytes;
}

// 16-bit indices of two triangles a grid cell, walking a 256-wide grid: the
// kind of pack a mesh gives, with matches everywhere.
std::string WalkingIndices(std::size_t triangles) {
  std::vector<std::uint16_t> indices;
  for (std::size_t t = 0; t < triangles; ++t) {
    const std::size_t cell = (t / 2) % (255 * 255);
    const auto v00 = static_cast<std::uint16_t>((cell / 255) * 256 + cell % 255);
    const std::uint16_t corners[2][3] = {
        {v00, static_cast<std::uint16_t>(v00 + 1), static_cast<std::uint16_t>(v00 + 256)},
        {static_cast<std::uint16_t>(v00 + 1), static_cast<std::uint16_t>(v00 + 257),
         static_cast<std::uint16_t>(v00 + 256)}};
    for (const std::uint16_t corner : corners[t % 2]) indices.push_back(corner);
  }
  return test::IndexBytes(indices);
}

// A phrase repeated with a period that does not divide the chunk size, so
// every chunk starts in the middle of a match its dictionary holds.
std::string Repeated(std::size_t count) {
  const std::string phrase = RandomBytes(1000, 7);
  std::string bytes;
  while (bytes.size() < count) bytes += phrase;
  bytes.resize(count);
  return bytes;
}

// Runs of one random byte, up to 60 long: a pack that shrinks about twelve
// times, where each chunk's fresh code tables weigh most.
std::string Runs(std::size_t count) {
  std::mt19937 random(11);
  std::string bytes;
  while (bytes.size() < count) bytes.append(1 + random() % 60, static_cast<char>(random() >> 24));
  bytes.resize(count);
  return bytes;
}

struct TDataRow {
  const char* name;
  std::string data;
};

std::vector<TDataRow> DataRows() {
  return {
      {"empty", ""},
      {"one byte", "x"},
      {"one chunk less a byte", Repeated(kChunk - 1)},
      {"exactly one chunk", RandomBytes(kChunk, 1)},
      {"one chunk and a byte", Repeated(kChunk + 1)},
      {"random bytes over several chunks", RandomBytes(5 * kChunk + 12345, 2)},
      {"zeros over several chunks", std::string(4 * kChunk + 3, '\0')},
      {"matches across every chunk's start", Repeated(6 * kChunk + 999)},
      {"a mesh's indices", WalkingIndices(300000)},
      {"runs that shrink twelvefold", Runs(6 * kChunk + 5)},
  };
}

// Every stream inflates back to its data, is the same on any number of
// threads, and is at most 0.5% larger than zlib's best; a pack of one
// chunk is zlib's own level 9 stream byte for byte.
TEST(ChunkedDeflateTest, StreamsInflateBackTheSameOnAnyThreadsAndNearZlibsBest) {
  for (const TDataRow& row : DataRows()) {
    SCOPED_TRACE(row.name);
    const std::string stream = Deflated(row.data, 1);
    EXPECT_EQ(Inflated(stream, row.data.size()), row.data);
    for (const unsigned threads : {0u, 2u, 3u, 16u, 200u}) EXPECT_EQ(Deflated(row.data, threads), stream) << threads;
    const std::string best = test::ZlibCompress(row.data, 9);
    if (row.data.size() <= kChunk) {
      EXPECT_EQ(stream, best);
    } else {
      EXPECT_LE(200.0 * stream.size(), 201.0 * best.size()) << stream.size() << " against " << best.size();
    }
  }
}

// Packs deflated together give each the stream it gets alone, in order.
TEST(ChunkedDeflateTest, PacksTogetherGiveEachItsOwnStream) {
  const std::string packs[] = {WalkingIndices(100000), "", RandomBytes(3 * kChunk + 5, 3), "y"};
  const std::span<const std::byte> spans[] = {BytesOf(packs[0]), BytesOf(packs[1]), BytesOf(packs[2]),
                                              BytesOf(packs[3])};
  for (const unsigned threads : {1u, 5u}) {
    const auto streams = DeflateInChunks(spans, threads);
    ASSERT_EQ(streams.size(), 4u);
    for (std::size_t p = 0; p < 4; ++p) EXPECT_EQ(AsString(streams[p]), Deflated(packs[p], 1)) << p;
  }
  EXPECT_TRUE(DeflateInChunks({}, 4).empty());
}

// The very bytes, whichever system and zlib build made them: the same
// table holds for the Linux and the Windows builds.
TEST(ChunkedDeflateTest, TheSameBytesOnEverySystem) {
  struct Row {
    const char* name;
    std::string data;
    std::size_t size;
    std::uint32_t crc;
  };
  const Row rows[] = {
      {"a mesh's indices", WalkingIndices(1000000), 3312274, 0x9ade348a},
      {"random bytes", RandomBytes(786432, 4), 786683, 0x02fb06aa},
      {"matches across chunks, deflated whole", Repeated(3 * kChunk + 77), 8809, 0x5542e548},
  };
  for (const Row& row : rows) {
    const std::string stream = Deflated(row.data, 4);
    const auto crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(stream.data()), static_cast<uInt>(stream.size())));
    EXPECT_EQ(stream.size(), row.size) << row.name;
    EXPECT_EQ(crc, row.crc) << row.name << std::hex << " 0x" << crc;
  }
}

} // namespace
} // namespace vk0

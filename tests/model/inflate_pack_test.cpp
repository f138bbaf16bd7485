#include "model/inflate_pack.h"

#include "errors/errors.h"
#include "support/model_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vk0 {
namespace {

using test::DeflateStream;
using test::ZlibCompress;

// Data that compresses well but is not a single repeated byte.
std::string SampleData(std::size_t size) {
  std::string data(size, '\0');
  for (std::size_t k = 0; k < size; ++k) data[k] = static_cast<char>((k * 7 + k / 100) % 251);
  return data;
}

std::span<const std::byte> Bytes(const std::string& text) { return std::as_bytes(std::span(text)); }

struct TInflated {
  std::uint64_t length;
  std::string target;
};

// Inflates the pack into a target of targetSize bytes, prefilled with 0xEE
// so that untouched bytes show.
TInflated Inflate(const std::string& pack, std::size_t targetSize) {
  std::string target(targetSize, '\xEE');
  const auto length = InflatePack(Bytes(pack), std::as_writable_bytes(std::span(target)));
  return {length, target};
}

std::string WithByte(std::string text, std::size_t at, char value) {
  text.at(at) = value;
  return text;
}

TEST(InflatePack, CompleteStreamFillsTheTargetFromItsStart) {
  const std::string data = SampleData(5000);
  const auto result = Inflate(ZlibCompress(data), 6000);
  EXPECT_EQ(result.length, 5000u);
  EXPECT_EQ(result.target.substr(0, 5000), data);
  EXPECT_EQ(result.target.substr(5000), std::string(1000, '\xEE')) << "bytes beyond the output are left alone";
}

// Input that ends early yields what was inflated so far, without an error
// and without a checksum test.
TEST(InflatePack, StreamCutShortYieldsTheBytesSoFar) {
  const std::string data = SampleData(5000);
  const std::string pack = ZlibCompress(data, 0); // stored blocks: every cut keeps a known prefix
  struct Case {
    const char* where;
    std::size_t keep;
    std::size_t expectedLength;
  };
  const Case cases[] = {
      {"empty pack", 0, 0},
      {"inside the zlib header", 1, 0},
      {"after the zlib header", 2, 0},
      {"inside the data", 2 + 5 + 1000, 1000},
      {"without the Adler-32 trailer", pack.size() - 4, 5000},
      {"inside the Adler-32 trailer", pack.size() - 2, 5000},
  };
  for (const auto& c : cases) {
    const auto result = Inflate(pack.substr(0, c.keep), 5000);
    EXPECT_EQ(result.length, c.expectedLength) << c.where;
    EXPECT_EQ(result.target.substr(0, c.expectedLength), data.substr(0, c.expectedLength)) << c.where;
  }
}

TEST(InflatePack, BytesAfterTheStreamsEndAreIgnored) {
  const std::string data = SampleData(300);
  // Garbage that would be a data error if it were read as the stream.
  const auto result = Inflate(ZlibCompress(data) + "\xFF\xFF\xFF garbage", 300);
  EXPECT_EQ(result.length, 300u);
  EXPECT_EQ(result.target, data);
}

// Output beyond the target is inflated and checked but not kept.
TEST(InflatePack, OutputBeyondTheTargetIsCheckedButNotKept) {
  const std::string data = SampleData(200000);
  const std::string pack = ZlibCompress(data);
  const auto result = Inflate(pack, 1000);
  EXPECT_EQ(result.length, 200000u);
  EXPECT_EQ(result.target, data.substr(0, 1000));

  std::string badAdler = pack;
  badAdler.back() = static_cast<char>(badAdler.back() ^ 1);
  EXPECT_THROW(Inflate(badAdler, 1000), EZDecompressionError);

  // A stored block of 1000 bytes, then a block of the invalid type 3.
  const std::string storedThenInvalid = std::string("\x78\x01\x00\xE8\x03\x17\xFC", 7) + data.substr(0, 1000) + "\x07";
  EXPECT_EQ(Inflate(storedThenInvalid.substr(0, 1007), 1000).length, 1000u);
  EXPECT_THROW(Inflate(storedThenInvalid, 1000), EZDecompressionError);
}

TEST(InflatePack, InvalidStreamsAreDataErrors) {
  const std::string data = SampleData(3000);
  const std::string pack = ZlibCompress(data);
  struct Case {
    const char* what;
    std::string pack;
  };
  const Case cases[] = {
      {"header check fails", WithByte(pack, 1, static_cast<char>(pack[1] + 1))},
      {"method other than deflate", std::string("\x77\x09", 2) + pack.substr(2)}, // CM 7, FCHECK valid
      {"window over 32 KB", std::string("\x88\x1C", 2) + pack.substr(2)},         // CINFO 8, FCHECK valid
      {"preset dictionary", DeflateStream(data, 15, "dictionary words")},
      {"gzip wrapper", DeflateStream(data, 31)},
      {"raw deflate", DeflateStream(data, -15)},
      {"corrupt deflate data", WithByte(pack, 2, '\xFF')},
      {"Adler-32 mismatch", WithByte(pack, pack.size() - 1, static_cast<char>(pack.back() ^ 0x10))},
  };
  for (const auto& c : cases) {
    EXPECT_THROW(Inflate(c.pack, 4000), EZDecompressionError) << c.what;
    try {
      Inflate(c.pack, 4000);
    } catch (const Exception& error) {
      EXPECT_STREQ(error.what(), "Data error") << c.what;
    }
  }
}

// The reader feeds a pack in the pieces it reads; the outcome must not
// depend on where the pieces break, and a fault waits for Finish.
TEST(PackInflater, PiecesGiveTheSameResultAsOneWholePack) {
  const std::string data = SampleData(70000);
  const std::string pack = ZlibCompress(data, 9) + "trailing";
  for (std::size_t pieceSize : {std::size_t{1}, std::size_t{7}, std::size_t{4096}}) {
    std::string target(80000, '\0');
    TPackInflater inflater(std::as_writable_bytes(std::span(target)));
    for (std::size_t at = 0; at < pack.size(); at += pieceSize)
      inflater.Feed(Bytes(pack).subspan(at, std::min(pieceSize, pack.size() - at)));
    EXPECT_EQ(inflater.Finish(), 70000u) << pieceSize;
    EXPECT_EQ(target.substr(0, 70000), data) << pieceSize;
  }

  std::string target(100, '\0');
  TPackInflater inflater(std::as_writable_bytes(std::span(target)));
  EXPECT_NO_THROW(inflater.Feed(Bytes(std::string("\x78\x9C\xFF\xFF\xFF\xFF", 6))));
  EXPECT_NO_THROW(inflater.Feed(Bytes(pack)));
  EXPECT_THROW(inflater.Finish(), EZDecompressionError);
}

} // namespace
} // namespace vk0

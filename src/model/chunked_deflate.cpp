#include "model/chunked_deflate.h"

#include "errors/errors.h"
#include "os/side_by_side.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <stdexcept>
#include <zlib.h>

namespace vk0 {
namespace {

constexpr int kLevel = Z_BEST_COMPRESSION;
constexpr std::size_t kWindow = 32 * 1024; // deflate's window, the dictionary's largest size
constexpr std::size_t kShrinkingFar = 16;

static_assert(kDeflateChunkSize <= 0x7FFFFFFF, "a chunk's length is counted in zlib's uInt and z_off_t");

struct TDeflatedChunk {
  std::vector<std::uint8_t> Bytes;
  uLong Adler = 0;
};

// One zlib raw deflater, reset for each chunk it deflates, released however
// its thread ends.
class TChunkDeflater {
public:
  TChunkDeflater() {
    const int result = deflateInit2(&stream_, kLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    if (result == Z_MEM_ERROR) throw EOutOfMemory();
    if (result != Z_OK) throw std::logic_error("deflateInit2 refused its settings");
  }
  ~TChunkDeflater() { deflateEnd(&stream_); }
  TChunkDeflater(const TChunkDeflater&) = delete;
  TChunkDeflater& operator=(const TChunkDeflater&) = delete;

  // chunk's deflate blocks, primed with dictionary; the last chunk ends the
  // stream, every other one ends with a full flush on a byte boundary.
  TDeflatedChunk Deflate(std::span<const std::byte> dictionary, std::span<const std::byte> chunk, bool last) {
    if (deflateReset(&stream_) != Z_OK) throw std::logic_error("deflateReset on a well-formed stream");
    if (!dictionary.empty() &&
        deflateSetDictionary(&stream_, Bytes(dictionary), static_cast<uInt>(dictionary.size())) != Z_OK)
      throw std::logic_error("deflateSetDictionary on a fresh stream");
    TDeflatedChunk deflated;
    deflated.Adler = adler32(1, Bytes(chunk), static_cast<uInt>(chunk.size()));
    // Room for the whole chunk in one call: the bound, plus the flush's
    // empty stored block and the bits before it.
    deflated.Bytes.resize(deflateBound(&stream_, static_cast<uLong>(chunk.size())) + 16);
    stream_.next_in = Bytes(chunk);
    stream_.avail_in = static_cast<uInt>(chunk.size());
    stream_.next_out = deflated.Bytes.data();
    stream_.avail_out = static_cast<uInt>(deflated.Bytes.size());
    const int result = deflate(&stream_, last ? Z_FINISH : Z_FULL_FLUSH);
    if (result == Z_MEM_ERROR) throw EOutOfMemory();
    const bool done = last ? result == Z_STREAM_END : result == Z_OK && stream_.avail_in == 0 && stream_.avail_out > 0;
    if (!done) throw std::logic_error("deflate did not finish a chunk within its bound");
    deflated.Bytes.resize(deflated.Bytes.size() - stream_.avail_out);
    return deflated;
  }

private:
  static Bytef* Bytes(std::span<const std::byte> bytes) {
    // zlib's input pointers are not const, though it never writes through them.
    return reinterpret_cast<Bytef*>(const_cast<std::byte*>(bytes.data()));
  }

  z_stream stream_{};
};

std::size_t ChunkCountOf(std::span<const std::byte> bytes) {
  return std::max<std::size_t>(1, (bytes.size() + kDeflateChunkSize - 1) / kDeflateChunkSize);
}

// zlib's own stream of bytes, deflated whole on one thread.
std::vector<std::uint8_t> WholeStream(std::span<const std::byte> bytes) {
  z_stream stream{};
  const int started = deflateInit2(&stream, kLevel, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY);
  if (started == Z_MEM_ERROR) throw EOutOfMemory();
  if (started != Z_OK) throw std::logic_error("deflateInit2 refused its settings");
  const std::unique_ptr<z_stream, int (*)(z_stream*)> ended(&stream, deflateEnd);
  // zlib counts its input in uInt: hand it over in pieces it can count.
  constexpr std::size_t kInputPiece = std::size_t{1} << 30;
  constexpr std::size_t kOutputPiece = 64 * 1024;
  std::vector<std::uint8_t> whole;
  int result = Z_OK;
  while (result != Z_STREAM_END) {
    if (stream.avail_in == 0 && !bytes.empty()) {
      const std::size_t piece = std::min(bytes.size(), kInputPiece);
      stream.next_in = reinterpret_cast<Bytef*>(const_cast<std::byte*>(bytes.data()));
      stream.avail_in = static_cast<uInt>(piece);
      bytes = bytes.subspan(piece);
    }
    const std::size_t before = whole.size();
    whole.resize(before + kOutputPiece);
    stream.next_out = whole.data() + before;
    stream.avail_out = static_cast<uInt>(kOutputPiece);
    result = deflate(&stream, bytes.empty() ? Z_FINISH : Z_NO_FLUSH);
    whole.resize(before + kOutputPiece - stream.avail_out);
    if (result == Z_MEM_ERROR) throw EOutOfMemory();
    if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
      throw std::logic_error("deflate failed on a well-formed stream");
  }
  return whole;
}

// One pack's zlib stream: its header, the chunks in order and the Adler-32
// of all its bytes.
std::vector<std::uint8_t> StreamOf(std::span<const std::byte> bytes, std::span<const TDeflatedChunk> chunks) {
  std::size_t size = 6;
  for (const TDeflatedChunk& chunk : chunks) size += chunk.Bytes.size();
  std::vector<std::uint8_t> stream = {0x78, 0xDA}; // a 32 KiB window, level 9
  stream.reserve(size);
  uLong adler = adler32(0, nullptr, 0);
  for (std::size_t n = 0; n < chunks.size(); ++n) {
    stream.insert(stream.end(), chunks[n].Bytes.begin(), chunks[n].Bytes.end());
    const std::size_t length = std::min(kDeflateChunkSize, bytes.size() - n * kDeflateChunkSize);
    adler = adler32_combine(adler, chunks[n].Adler, static_cast<z_off_t>(length));
  }
  for (const int shift : {24, 16, 8, 0}) stream.push_back(static_cast<std::uint8_t>(adler >> shift));
  return stream;
}

// The chunks of every pack, deflated by whichever thread claims each next.
class TChunkWork {
public:
  explicit TChunkWork(std::span<const std::span<const std::byte>> packs) : packs_(packs) {
    for (std::size_t p = 0; p < packs.size(); ++p)
      for (std::size_t n = 0; n < ChunkCountOf(packs[p]); ++n) chunks_.push_back({p, n});
    deflated_.resize(chunks_.size());
  }

  std::size_t ChunkCount() const { return chunks_.size(); }

  // Deflates chunks until none is left unclaimed.
  void Run() {
    TChunkDeflater deflater;
    for (std::size_t claimed = next_++; claimed < chunks_.size(); claimed = next_++) {
      const auto [p, n] = chunks_[claimed];
      const std::span<const std::byte> bytes = packs_[p];
      const std::size_t start = n * kDeflateChunkSize;
      const std::size_t dictionaryStart = start - std::min(start, kWindow);
      const std::size_t end = std::min(bytes.size(), start + kDeflateChunkSize);
      deflated_[claimed] = deflater.Deflate(bytes.subspan(dictionaryStart, start - dictionaryStart),
                                            bytes.subspan(start, end - start), n + 1 == ChunkCountOf(bytes));
    }
  }

  // Each pack's stream from its chunks; or, for a pack of several chunks
  // that shrinks below a sixteenth, where the few bytes each chunk's start
  // costs could count, zlib's whole stream if that is smaller.
  std::vector<std::vector<std::uint8_t>> Streams() const {
    std::vector<std::vector<std::uint8_t>> streams;
    std::size_t first = 0;
    for (const std::span<const std::byte> bytes : packs_) {
      const std::size_t count = ChunkCountOf(bytes);
      std::vector<std::uint8_t> stream = StreamOf(bytes, std::span(deflated_).subspan(first, count));
      if (count > 1 && stream.size() < bytes.size() / kShrinkingFar) {
        std::vector<std::uint8_t> whole = WholeStream(bytes);
        if (whole.size() < stream.size()) stream = std::move(whole);
      }
      streams.push_back(std::move(stream));
      first += count;
    }
    return streams;
  }

private:
  struct TChunk {
    std::size_t Pack, Number;
  };

  std::span<const std::span<const std::byte>> packs_;
  std::vector<TChunk> chunks_; // every pack's, in order
  std::vector<TDeflatedChunk> deflated_;
  std::atomic<std::size_t> next_{0};
};

} // namespace

std::vector<std::vector<std::uint8_t>> DeflateInChunks(std::span<const std::span<const std::byte>> packs,
                                                       unsigned threads) {
  TChunkWork work(packs);
  const std::size_t helpers =
      std::min<std::size_t>(std::max(threads, 1u), std::max<std::size_t>(work.ChunkCount(), 1)) - 1;
  RunSideBySide(helpers, [&work] { work.Run(); });
  return work.Streams();
}

} // namespace vk0

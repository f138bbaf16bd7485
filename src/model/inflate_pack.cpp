#include "model/inflate_pack.h"

#include "errors/errors.h"
#include "os/memory.h"

#include <algorithm>
#include <climits>
#include <vector>
#include <zlib.h>

namespace vk0 {

namespace {
constexpr std::size_t kScratchSize = 32 * 1024;
// zlib writes the target a stretch at a time; each stretch's memory is
// prepared just before, so that only what the stream fills is taken.
constexpr std::uint64_t kTargetStretch = 1024 * 1024;
} // namespace

struct TPackInflater::State {
  enum class Phase { Running, Ended, Failed };

  z_stream stream{};
  std::span<std::byte> target;
  std::uint64_t filled = 0;   // bytes written into the target
  std::uint64_t prepared = 0; // bytes of the target prepared for writing
  std::uint64_t inflated = 0; // bytes the stream produced, beyond the target too
  std::vector<std::byte> scratch;
  Phase phase = Phase::Running;

  // Points zlib's output at the unfilled part of the target, or, once the
  // target is full, at the scratch buffer whose contents are dropped;
  // returns whether it points at the target.
  bool PointOutput() {
    if (filled < target.size()) {
      const auto room = std::min<std::uint64_t>(target.size() - filled, kTargetStretch);
      stream.next_out = reinterpret_cast<Bytef*>(target.data() + filled);
      stream.avail_out = static_cast<uInt>(room);
      if (filled + room > prepared) {
        // Prepared up to the next whole stretch, so that one request
        // serves the many calls of inflate that fill a stretch.
        const std::uint64_t from = std::max(filled, prepared);
        const std::uint64_t stretchEnd = (filled + room + kTargetStretch - 1) / kTargetStretch * kTargetStretch;
        const std::uint64_t to = std::min<std::uint64_t>(target.size(), stretchEnd);
        PrepareForWriting(target.data() + from, to - from);
        prepared = to;
      }
      return true;
    }
    if (scratch.empty()) scratch.resize(kScratchSize);
    stream.next_out = reinterpret_cast<Bytef*>(scratch.data());
    stream.avail_out = static_cast<uInt>(scratch.size());
    return false;
  }

  // One call of inflate; returns whether to call again for this input.
  bool Step() {
    const bool intoTarget = PointOutput();
    const uInt room = stream.avail_out;
    const int result = inflate(&stream, Z_NO_FLUSH);
    const uInt produced = room - stream.avail_out;
    inflated += produced;
    if (intoTarget) filled += produced;
    switch (result) {
    case Z_OK: return stream.avail_in > 0 || stream.avail_out == 0;
    case Z_STREAM_END: phase = Phase::Ended; return false;
    case Z_BUF_ERROR: return false; // nothing more to do without more input
    case Z_MEM_ERROR: throw EOutOfMemory();
    default: phase = Phase::Failed; return false; // Z_DATA_ERROR, Z_NEED_DICT
    }
  }
};

TPackInflater::TPackInflater(std::span<std::byte> target) : state_(std::make_unique<State>()) {
  state_->target = target;
  const int result = inflateInit(&state_->stream);
  if (result == Z_MEM_ERROR) throw EOutOfMemory();
  if (result != Z_OK) throw EZDecompressionError();
}

TPackInflater::~TPackInflater() { inflateEnd(&state_->stream); }

void TPackInflater::Feed(std::span<const std::byte> input) {
  State& state = *state_;
  while (!input.empty() && state.phase == State::Phase::Running) {
    const auto piece = input.first(std::min<std::size_t>(input.size(), UINT_MAX));
    input = input.subspan(piece.size());
    state.stream.next_in = const_cast<Bytef*>(reinterpret_cast<const Bytef*>(piece.data())); // only read
    state.stream.avail_in = static_cast<uInt>(piece.size());
    while (state.Step()) {}
  }
  state.stream.next_in = nullptr;
  state.stream.avail_in = 0;
}

std::uint64_t TPackInflater::Finish() const {
  if (state_->phase == State::Phase::Failed) throw EZDecompressionError();
  return state_->inflated;
}

std::uint64_t TPackInflater::Filled() const { return state_->filled; }

std::uint64_t InflatePack(std::span<const std::byte> pack, std::span<std::byte> target) {
  TPackInflater inflater(target);
  inflater.Feed(pack);
  return inflater.Finish();
}

} // namespace vk0

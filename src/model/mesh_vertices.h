// A mesh's vertices as the writers visit them: a chunk at a time, each
// unpacked just before it is written, so that a model's unpacked vertices
// never sit whole in memory. Codes past what the vertex pack filled are
// zero and never read, so their pages stay untouched whatever count the
// header claims.
#pragma once

#include "model/model.h"
#include "model/unpack.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vk0 {

class TMeshVertices {
public:
  // Vertices unpacked already: visited as one chunk.
  explicit TMeshVertices(std::span<const TMeshVertex> unpacked) : unpacked_(unpacked), count_(unpacked.size()) {}

  // The packed codes, unpacked with the scale as they are visited. Only the
  // first filled codes are read; those after them count as zero.
  TMeshVertices(std::span<const TPackedVertex> packed, std::size_t filled, const TScale& scale)
      : packed_(packed.first(std::min(filled, packed.size()))), count_(packed.size()), scale_(scale),
        fromPacked_(true) {}

  std::size_t size() const { return count_; }

  // The same vertices unpacked with another scale (packed ones; unpacked
  // ones stay as they are).
  TMeshVertices WithScale(const TScale& scale) const {
    TMeshVertices rescaled = *this;
    if (fromPacked_) rescaled.scale_ = scale;
    return rescaled;
  }

  // Calls visit(first, chunk) for consecutive chunks of std::span<const
  // TMeshVertex> holding every vertex in order, first being the number of
  // the chunk's first vertex. In a chunk unpacked here only the part's
  // fields are set.
  template <class TVisit> void ForEachChunk(TVertexPart part, TVisit visit) const {
    if (!fromPacked_) {
      if (count_ > 0) visit(std::size_t{0}, unpacked_);
      return;
    }
    std::vector<TMeshVertex> chunk(std::min(count_, kChunkSize));
    for (std::size_t first = 0; first < packed_.size(); first += kChunkSize) {
      const auto codes = packed_.subspan(first, std::min(kChunkSize, packed_.size() - first));
      UnpackVertexPart(codes, scale_, part, chunk.data());
      visit(first, std::span<const TMeshVertex>(chunk).first(codes.size()));
    }
    // The zero codes after the filled ones: one vertex, unpacked once.
    if (packed_.size() == count_) return;
    const TPackedVertex zero{};
    UnpackVertexPart(std::span(&zero, 1), scale_, part, chunk.data());
    std::fill(chunk.begin() + 1, chunk.end(), chunk.front());
    for (std::size_t first = packed_.size(); first < count_; first += chunk.size())
      visit(first, std::span<const TMeshVertex>(chunk).first(std::min(chunk.size(), count_ - first)));
  }

  // The least and greatest X, Y and Z of the vertices, where the codes
  // alone tell them: packed vertices whose scale follows the order of the
  // codes on all three axes (FollowsCodeOrder), so that the extremes are
  // those of the least and greatest codes. Otherwise none.
  struct TPositionRange {
    std::array<float, 3> Min, Max; // X, Y, Z
  };
  std::optional<TPositionRange> PositionRangeFromCodes() const {
    if (!fromPacked_ || count_ == 0) return std::nullopt;
    const float ranges[3] = {scale_.X, scale_.Y, scale_.Z};
    if (!std::all_of(std::begin(ranges), std::end(ranges), FollowsCodeOrder)) return std::nullopt;
    // The zero codes after the filled ones count as well.
    std::uint16_t least[3] = {0xFFFF, 0xFFFF, 0xFFFF}, greatest[3] = {0, 0, 0};
    if (packed_.size() < count_) least[0] = least[1] = least[2] = 0;
    for (const TPackedVertex& codes : packed_) {
      least[0] = std::min(least[0], codes.PX), greatest[0] = std::max(greatest[0], codes.PX);
      least[1] = std::min(least[1], codes.PY), greatest[1] = std::max(greatest[1], codes.PY);
      least[2] = std::min(least[2], codes.PZ), greatest[2] = std::max(greatest[2], codes.PZ);
    }
    TPositionRange range;
    for (std::size_t axis = 0; axis < 3; ++axis) {
      const float low = Dequantize(least[axis], ranges[axis]), high = Dequantize(greatest[axis], ranges[axis]);
      range.Min[axis] = std::min(low, high); // a negative range reverses the order
      range.Max[axis] = std::max(low, high);
    }
    return range;
  }

  // The codes the vertex pack filled, the rest counting as zero; none for
  // vertices unpacked already.
  std::optional<std::span<const TPackedVertex>> FilledCodes() const {
    if (!fromPacked_) return std::nullopt;
    return packed_;
  }

private:
  static constexpr std::size_t kChunkSize = 4096;

  std::span<const TMeshVertex> unpacked_;
  std::span<const TPackedVertex> packed_; // the filled codes
  std::size_t count_ = 0;
  TScale scale_;
  bool fromPacked_ = false;
};

} // namespace vk0

// A mesh's vertices as the writers visit them: a chunk at a time, each
// unpacked just before it is written, so that a model's unpacked vertices
// never sit whole in memory. Codes past what the vertex pack filled are
// zero and never read, so their pages stay untouched whatever count the
// header claims.
#pragma once

#include "model/model.h"
#include "model/unpack.h"

#include <algorithm>
#include <cstddef>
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

  // Calls visit(first, chunk) for consecutive chunks of std::span<const
  // TMeshVertex> holding every vertex in order, first being the number of
  // the chunk's first vertex. In a chunk unpacked here only the part's
  // fields are set.
  template <class TVisit>
  void ForEachChunk(TVertexPart part, TVisit visit) const {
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

private:
  static constexpr std::size_t kChunkSize = 4096;

  std::span<const TMeshVertex> unpacked_;
  std::span<const TPackedVertex> packed_; // the filled codes
  std::size_t count_ = 0;
  TScale scale_;
  bool fromPacked_ = false;
};

} // namespace vk0

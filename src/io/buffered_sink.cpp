/*
 * Moves bytes through the window from next_ to end_; a full buffer is emptied only when more bytes
 * come, so the writer must end with Flush.
 */
#include "io/buffered_sink.h"

#include <cstring>
#include <utility>

namespace vk0 {

TBufferedSink::TBufferedSink(TByteSink sink)
    : sink_(std::move(sink)), buffer_(std::make_unique_for_overwrite<std::uint8_t[]>(kBufferSize)),
      next_(buffer_.get()), end_(buffer_.get() + kBufferSize) {}

void TBufferedSink::Put(const void* data, std::size_t count) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  while (count > 0) {
    if (next_ == end_) Flush();
    const std::size_t piece = std::min(count, Free());
    std::memcpy(next_, bytes, piece);
    next_ += piece, bytes += piece, count -= piece;
  }
}

void TBufferedSink::MakeRoom(std::size_t count) {
  // Emptying first means the replacement below discards no pending bytes.
  Flush();
  if (count > Free()) {
    buffer_ = std::make_unique_for_overwrite<std::uint8_t[]>(count);
    next_ = buffer_.get();
    end_ = next_ + count;
  }
}

void TBufferedSink::Flush() {
  const std::uint8_t* first = buffer_.get();
  const auto count = static_cast<std::size_t>(next_ - first);
  // Rewound before the call, so if the sink raises, a later Flush won't send these bytes again.
  next_ = buffer_.get();
  if (count > 0) sink_(first, count);
}

} // namespace vk0

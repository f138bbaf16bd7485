#include "io/buffered_sink.h"

#include <cstring>
#include <utility>

namespace vk0 {

TBufferedSink::TBufferedSink(TByteSink sink)
    : sink_(std::move(sink)), buffer_(std::make_unique_for_overwrite<std::uint8_t[]>(kBufferSize)) {}

void TBufferedSink::Put(const void* data, std::size_t count) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  while (count > 0) {
    if (used_ == capacity_) Flush();
    const std::size_t piece = std::min(count, capacity_ - used_);
    std::memcpy(buffer_.get() + used_, bytes, piece);
    used_ += piece, bytes += piece, count -= piece;
  }
}

void TBufferedSink::MakeRoom(std::size_t count) {
  Flush();
  if (count > capacity_) {
    buffer_ = std::make_unique_for_overwrite<std::uint8_t[]>(count);
    capacity_ = count;
  }
}

void TBufferedSink::Flush() {
  const std::size_t count = used_;
  used_ = 0;
  if (count > 0) sink_(buffer_.get(), count);
}

} // namespace vk0

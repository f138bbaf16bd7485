#include "export/line_list.h"

#include <cstring>
#include <string>
#include <utility>

namespace vk0 {
namespace {

// Large enough that writes are few, small enough that its pages stay warm.
constexpr std::size_t kBufferSize = 256 * 1024;

} // namespace

TLineList::TLineList(TByteSink sink)
    : sink_(std::move(sink)), buffer_(std::make_unique_for_overwrite<char[]>(kBufferSize)), capacity_(kBufferSize),
      next_(buffer_.get()), end_(buffer_.get() + kBufferSize) {}

void TLineList::Add(std::string_view line) {
  if (line.size() + 2 <= capacity_) {
    char* out = BeginLine(line.size());
    std::memcpy(out, line.data(), line.size());
    EndLine(out + line.size());
    return;
  }
  // Longer than the whole buffer: it goes to the sink on its own.
  Flush();
  Put(line.data(), line.size());
  EndLine(next_);
}

void TLineList::Add(std::initializer_list<std::string_view> parts) {
  std::string line;
  for (const std::string_view part : parts) line += part;
  Add(std::string_view(line));
}

void TLineList::MakeRoom(std::size_t count) {
  Flush();
  if (count > capacity_) {
    buffer_ = std::make_unique_for_overwrite<char[]>(count);
    capacity_ = count;
    next_ = buffer_.get();
    end_ = next_ + count;
  }
}

void TLineList::Flush() {
  const char* first = buffer_.get();
  const auto count = static_cast<std::size_t>(next_ - first);
  next_ = buffer_.get();
  Put(first, count);
}

void TLineList::Put(const char* data, std::size_t count) {
  if (count > 0) sink_(reinterpret_cast<const std::uint8_t*>(data), count);
}

} // namespace vk0

#include "io/memory_source.h"

#include "errors/errors.h"

#include <cstring>

namespace vk0 {

void TMemorySource::Read(void* buffer, std::size_t count) {
  if (count > left_.size()) {
    left_ = {}; // a file is read to its end before the short read shows
    throw EInOutError(io_code::kReadBeyondEnd);
  }
  if (count > 0) std::memcpy(buffer, left_.data(), count);
  left_ = left_.subspan(count);
}

} // namespace vk0

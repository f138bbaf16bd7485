// Where a reader's bytes come from: read front to back, exactly as many as
// asked for, with the file's errors whether or not a file lies beneath.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vk0 {

class TByteSource {
public:
  virtual ~TByteSource() = default;

  // Reads exactly count bytes into buffer, or raises EInOutError:
  // io_code::kReadBeyondEnd when the source ends first, a file's own code
  // when reading it fails.
  virtual void Read(void* buffer, std::size_t count) = 0;

  // The number of bytes left to read; the largest value where the end is
  // not known (a pipe or a device).
  virtual std::uint64_t Remaining() const = 0;
};

// Raises the error a read of a negative byte count gives, the same for
// every source: the one the system gives a file.
[[noreturn]] void RaiseNegativeRead();

} // namespace vk0

// A source over bytes that lie in memory, such as a fuzzer's input; the
// bytes must outlive it.
#pragma once

#include "io/byte_source.h"

#include <span>

namespace vk0 {

class TMemorySource final : public TByteSource {
public:
  explicit TMemorySource(std::span<const std::uint8_t> bytes) : left_(bytes) {}

  void Read(void* buffer, std::size_t count) override;
  std::uint64_t Remaining() const override { return left_.size(); }

private:
  std::span<const std::uint8_t> left_;
};

} // namespace vk0

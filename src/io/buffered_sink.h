// A sink's bytes gathered in one small reused buffer and handed on each
// time it fills, so that a file of any size never sits whole in memory.
// The bytes reach the sink in order and unchanged; the sink's errors pass.
#pragma once

#include "io/byte_sink.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace vk0 {

class TBufferedSink {
public:
  // Large enough that writes are few, small enough that its pages stay warm.
  static constexpr std::size_t kBufferSize = 256 * 1024;

  explicit TBufferedSink(TByteSink sink);
  TBufferedSink(const TBufferedSink&) = delete;
  TBufferedSink& operator=(const TBufferedSink&) = delete;

  // Copies count bytes, however many, going to the sink in pieces of at
  // most the buffer's size.
  void Put(const void* data, std::size_t count);

  // Room for count bytes written in place after those buffered: the buffer
  // goes to the sink first when less is free, and grows when it is smaller
  // than count. Commit takes the end of what was written there; nothing else
  // may come in between.
  std::uint8_t* Room(std::size_t count) {
    if (Free() < count) MakeRoom(count);
    return next_;
  }
  void Commit(std::uint8_t* end) { next_ = end; }

  // Writes count records of recordSize bytes (at most the buffer's size),
  // putRecord(out, i) writing record i at out, as many at a time as the
  // buffer holds.
  template <typename TPutRecord> void PutRecords(std::size_t count, std::size_t recordSize, TPutRecord putRecord) {
    for (std::size_t i = 0; i < count;) {
      const std::size_t fitting = std::min(count - i, Free() / recordSize);
      if (fitting == 0) {
        Flush();
        continue;
      }
      for (const std::size_t end = i + fitting; i < end; ++i, next_ += recordSize) putRecord(next_, i);
    }
  }

  // Hands what is still buffered to the sink; the bytes end here, or go on
  // with the next ones put.
  void Flush();

private:
  std::size_t Free() const { return static_cast<std::size_t>(end_ - next_); }
  void MakeRoom(std::size_t count);

  TByteSink sink_;
  std::unique_ptr<std::uint8_t[]> buffer_;
  std::uint8_t* next_; // where the next byte goes
  std::uint8_t* end_;  // the buffer's end
};

} // namespace vk0

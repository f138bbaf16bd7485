// A sink that keeps what it is given, appended to a caller's buffer: for
// writing a file's bytes in memory (tests, fuzzing, a GLB built whole).
#pragma once

#include "io/byte_sink.h"

#include <string>
#include <vector>

namespace vk0 {

inline TByteSink MemorySink(std::vector<std::uint8_t>& bytes) {
  return [&bytes](const std::uint8_t* data, std::size_t count) { bytes.insert(bytes.end(), data, data + count); };
}

inline TByteSink MemorySink(std::string& bytes) {
  return [&bytes](const std::uint8_t* data, std::size_t count) {
    bytes.append(reinterpret_cast<const char*>(data), count);
  };
}

} // namespace vk0

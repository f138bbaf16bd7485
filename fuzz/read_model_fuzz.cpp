// Feeds arbitrary bytes through reading a model file and writing it as the
// MTL and OBJ pair and as a GLB, all in memory. Every failure must be one
// of the converter's own errors, or memory running out (std::bad_alloc,
// which a conversion run reports as its own error); anything else (a
// crash, a sanitizer report, a leak) is a finding.
#include "convert_in_memory.h"
#include "errors/errors.h"

#include <cstddef>
#include <cstdint>
#include <new>

namespace {

// A few kilobytes of input fill at most a few megabytes of arrays. Larger
// counts that are still in range only make every run slow (zero-filled
// arrays walked element by element under instrumentation, and every vertex
// unpacked), so such inputs are skipped; counts out of range still go in.
constexpr std::int64_t kLargestCount = 1 << 14;
constexpr std::int64_t kArrayByteLimit = std::int64_t{1} << 31;

std::int64_t CountAt(const std::uint8_t* data, std::size_t offset) {
  const std::uint32_t bits = data[offset] | data[offset + 1] << 8 | data[offset + 2] << 16 |
                             static_cast<std::uint32_t>(data[offset + 3]) << 24;
  return static_cast<std::int32_t>(bits);
}

// Large, and small enough for at least one of the count's arrays to be made.
bool LargeButInRange(std::int64_t count, std::int64_t smallestElementSize) {
  return count > kLargestCount && count * smallestElementSize < kArrayByteLimit;
}

bool ClaimsLargeArrays(const std::uint8_t* data, std::size_t size) {
  if (size < 12) return false;
  return LargeButInRange(CountAt(data, 0), 20) || LargeButInRange(CountAt(data, 4), 2) ||
         LargeButInRange(CountAt(data, 8), 12);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (ClaimsLargeArrays(data, size)) return -1; // not added to the corpus
  try {
    vk0::ConvertInMemory({data, size});
  } catch (const vk0::Exception&) {
  } catch (const std::bad_alloc&) {}
  return 0;
}

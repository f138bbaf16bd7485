// Compares FloatText, computed in software, with the same algorithm run in
// the x87 unit's 80-bit arithmetic, for every one of the 2^32 float bit
// patterns (or a range given as two hexadecimal bounds). Prints each
// difference (up to a limit), the count, and the time taken.
//
// Usage: float_text_exhaustive [first last] [threads]

#include "errors/errors.h"
#include "text/number_text.h"

#include "../tests/support/hardware_float_text.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#ifndef VK0_HAVE_X87_LONG_DOUBLE

// Exit status 2 keeps "could not run" apart from 1, which the real check returns when it finds
// differences.
int main() {
  std::puts("This check needs x86-64 with the 80-bit long double.");
  return 2;
}

#else

namespace {

constexpr std::uint64_t kChunkSize = std::uint64_t{1} << 20;
constexpr int kPrintLimit = 20;

// Turns the exception into a text, so that such a pattern is compared like the others; an
// exception leaving a worker thread would end the whole process.
std::string SoftwareText(float value) {
  try {
    return vk0::FloatText(value, '.');
  } catch (const vk0::EInvalidOp&) {
    return "sNaN";
  }
}

} // namespace

int main(int argc, char** argv) {
  std::uint64_t first = 0, last = 0xFFFFFFFF;
  if (argc >= 3) {
    first = std::strtoull(argv[1], nullptr, 16);
    last = std::strtoull(argv[2], nullptr, 16);
  }
  // Text that is not a number gives 0 from atoi, which is raised to one thread.
  const int threadCount = argc >= 4 ? std::max(1, std::atoi(argv[3])) : 2;

  std::atomic<std::uint64_t> nextChunk{first};
  std::atomic<std::uint64_t> differences{0}, checked{0};
  std::mutex printing;
  const auto start = std::chrono::steady_clock::now();
  // Each worker claims the next chunk with one atomic add, so no two threads check the same
  // pattern and faster threads simply take more chunks.
  const auto work = [&] {
    for (;;) {
      const std::uint64_t begin = nextChunk.fetch_add(kChunkSize);
      if (begin > last) return;
      // The end is inclusive: from 0 the first chunk is 0..FFFFF, and the last one is cut at the
      // upper bound.
      const std::uint64_t end = std::min(begin + kChunkSize - 1, last);
      std::uint64_t found = 0;
      // The counter is 64 bits wide because a 32-bit one would wrap after FFFFFFFF and never pass
      // the end.
      for (std::uint64_t bits = begin; bits <= end; ++bits) {
        const float value = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
        const std::string software = SoftwareText(value);
        const std::string hardware = vk0::hardware::FloatText(value, '.');
        // A text longer than 21 characters counts as a difference even when both sides agree.
        if (software != hardware || software.size() > 21) {
          ++found;
          std::lock_guard lock(printing);
          if (differences + found <= kPrintLimit)
            std::printf("%08llX software %s hardware %s\n", static_cast<unsigned long long>(bits), software.c_str(),
                        hardware.c_str());
        }
      }
      // Added once the chunk is finished, so the sum with found above counts nothing twice.
      differences += found;
      const std::uint64_t done = checked += end - begin + 1;
      // Full chunks bring the total to a multiple of 2^28 every 256 chunks, so a full run reports
      // 16 times.
      if (done % (kChunkSize * 256) == 0) {
        std::lock_guard lock(printing);
        std::printf("%llu of %llu checked, %llu differences\n", static_cast<unsigned long long>(done),
                    static_cast<unsigned long long>(last - first + 1),
                    static_cast<unsigned long long>(differences.load()));
        std::fflush(stdout);
      }
    }
  };
  std::vector<std::thread> threads;
  for (int i = 0; i < threadCount; ++i) threads.emplace_back(work);
  // The workers use main's locals by reference, and the totals are final only after every join.
  for (std::thread& thread : threads) thread.join();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("checked %llu bit patterns %08llX..%08llX with %d threads in %.1f s: %llu differences\n",
              static_cast<unsigned long long>(checked.load()), static_cast<unsigned long long>(first),
              static_cast<unsigned long long>(last), threadCount, seconds,
              static_cast<unsigned long long>(differences.load()));
  return differences == 0 ? 0 : 1;
}

#endif

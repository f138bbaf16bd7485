// The memory a piece of work occupies at its peak, measured in a child
// process of its own: what the test program occupied before, or reached
// in earlier tests, does not hide it. Linux only (it reads /proc).
#pragma once

#include <functional>

namespace vk0::test {

// How far the resident set's peak rises above its size at the start while
// the work runs in a forked child, in KiB; -1 when it cannot be measured
// (or the work throws).
long PeakGrowthKilobytes(const std::function<void()>& work);

} // namespace vk0::test

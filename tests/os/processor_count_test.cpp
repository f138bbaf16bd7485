// The number of processors a process may use, as its affinity allows.
#include "os/processor_count.h"

#include <gtest/gtest.h>

#include <thread>
#ifndef _WIN32
#include <sched.h>
#endif

namespace vk0 {
namespace {

TEST(ProcessorCount, AtLeastOneAndNoMoreThanTheMachineHas) {
  const unsigned count = UsableProcessorCount();
  EXPECT_GE(count, 1u);
  // The standard library may return 0 here when it cannot tell the number, which gives no upper
  // bound to check.
  if (std::thread::hardware_concurrency() > 0) {
    EXPECT_LE(count, std::thread::hardware_concurrency());
  }
}

#ifndef _WIN32
TEST(ProcessorCount, FollowsTheAffinityMask) {
  cpu_set_t saved;
  ASSERT_EQ(::sched_getaffinity(0, sizeof saved, &saved), 0);
  // Picks a processor from the current mask, since processor 0 may not be allowed.
  int first = 0;
  while (!CPU_ISSET(first, &saved)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
  const unsigned count = UsableProcessorCount();
  ::sched_setaffinity(0, sizeof saved, &saved);
  // Checked only after the saved mask is back, so the tests that follow do not run confined to one
  // processor.
  EXPECT_EQ(count, 1u);
}
#endif

} // namespace
} // namespace vk0

#include "model/zeroed_allocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace vk0 {
namespace {

// Growing or emptying an array in place would hand back slots that hold
// what was written there before (clear() then resize(4) giving 7 7 7 7),
// so the array offers no way to do either.
template <class Array>
concept ResizesInPlace = requires(Array array, typename Array::value_type value) {
  array.resize(4);
}
|| requires(Array array) { array.clear(); }
|| requires(Array array, typename Array::value_type value) { array.push_back(value); };
static_assert(ResizesInPlace<std::vector<std::uint32_t>>);
static_assert(!ResizesInPlace<TZeroedArray<std::uint32_t>>);

bool AllEqual(const TZeroedArray<std::uint32_t>& array, std::uint32_t value) {
  return std::all_of(array.begin(), array.end(), [value](std::uint32_t element) { return element == value; });
}

TEST(ZeroedArrayTest, AFreshArrayIsZeroWhereAnOldOneWasFilled) {
  // Small arrays come from the heap, large ones are mapped: storage freed by
  // one filled array is taken again by the next of the same size.
  for (const std::size_t count : {std::size_t{4}, std::size_t{1} << 20}) {
    TZeroedArray<std::uint32_t> array(count, 7);
    ASSERT_TRUE(AllEqual(array, 7)) << count;
    array = TZeroedArray<std::uint32_t>(count);
    EXPECT_EQ(array.size(), count);
    EXPECT_TRUE(AllEqual(array, 0)) << count;
  }
}

TEST(ZeroedArrayTest, CopiesOwnTheirElements) {
  const TZeroedArray<std::uint32_t> original{1, 2, 3};
  TZeroedArray<std::uint32_t> copy = original;
  copy[1] = 9;
  EXPECT_TRUE(original == (TZeroedArray<std::uint32_t>{1, 2, 3}));
  EXPECT_TRUE(copy == (TZeroedArray<std::uint32_t>{1, 9, 3}));
  TZeroedArray<std::uint32_t> moved = std::move(copy);
  EXPECT_TRUE(copy.empty()); // NOLINT(bugprone-use-after-move): a moved-from array is empty
  EXPECT_TRUE(moved == (TZeroedArray<std::uint32_t>{1, 9, 3}));
}

} // namespace
} // namespace vk0

// The allocator of the model's arrays. Storage comes zero-filled from
// AllocateZeroed, and a value-initialised element is not written again, so
// a large array costs nothing until it fills.
#pragma once

#include "os/memory.h"

#include <cstddef>
#include <limits>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace vk0 {

// Value-initialising (resize, the sized constructor) relies on fresh storage
// being zero. That is what value-initialising a trivially constructible
// type gives, and only such types are accepted: one with a constructor or a
// default member initialiser could expect other bytes. Slots freed by
// shrinking keep their bytes until reused: to shrink and grow again, assign
// a new array rather than resize twice.
template <class T>
class ZeroedAllocator {
  static_assert(std::is_trivially_default_constructible_v<T> && std::is_trivially_copyable_v<T>,
                "a TZeroedArray element must start as all zero bytes");

public:
  using value_type = T;

  ZeroedAllocator() noexcept = default;
  template <class U>
  ZeroedAllocator(const ZeroedAllocator<U>&) noexcept {}

  T* allocate(std::size_t count) {
    if (count > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(AllocateZeroed(count * sizeof(T)));
  }
  void deallocate(T* block, std::size_t count) noexcept { ReleaseZeroed(block, count * sizeof(T)); }

  template <class U>
  void construct(U*) {} // already zero
  template <class U, class... Args>
  void construct(U* place, Args&&... args) {
    ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
  }

  friend bool operator==(const ZeroedAllocator&, const ZeroedAllocator&) noexcept { return true; }
};

// A growable array on zero-filled storage, with std::vector's whole interface.
template <class T>
using TZeroedArray = std::vector<T, ZeroedAllocator<T>>;

} // namespace vk0

// The model's arrays: a fixed number of elements on storage that comes
// zero-filled from AllocateZeroed, so a large array costs nothing until it
// fills. The size is set when the array is made; to change it, make another.
#pragma once

#include "os/memory.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <new>
#include <span>
#include <type_traits>
#include <utility>

namespace vk0 {

// The elements start as all zero bytes, which is what value-initialising a
// trivially constructible type gives; only such types are accepted, as one
// with a constructor or a default member initialiser could expect other
// bytes. There is no resize, clear or push_back: storage is only ever fresh
// from the system, so every element the array holds was either written or
// is still zero.
template <class T> class TZeroedArray {
  static_assert(std::is_trivially_default_constructible_v<T> && std::is_trivially_copyable_v<T>,
                "a TZeroedArray element must start as all zero bytes");

public:
  using value_type = T;

  TZeroedArray() noexcept = default;

  // count elements, all zero, none of them touched.
  explicit TZeroedArray(std::size_t count) : elements_(Allocate(count)), size_(count) {}

  // count copies of value.
  TZeroedArray(std::size_t count, const T& value) : TZeroedArray(count) { std::fill_n(elements_, count, value); }

  explicit TZeroedArray(std::span<const T> values) : TZeroedArray(values.size()) { CopyIn(values); }
  TZeroedArray(std::initializer_list<T> values) : TZeroedArray(std::span<const T>(values.begin(), values.size())) {}

  TZeroedArray(const TZeroedArray& other) : TZeroedArray(std::span<const T>(other.begin(), other.size())) {}
  TZeroedArray(TZeroedArray&& other) noexcept
      : elements_(std::exchange(other.elements_, nullptr)), size_(std::exchange(other.size_, 0)) {}
  TZeroedArray& operator=(TZeroedArray other) noexcept {
    std::swap(elements_, other.elements_);
    std::swap(size_, other.size_);
    return *this;
  }
  ~TZeroedArray() {
    if (elements_ != nullptr) ReleaseZeroed(elements_, size_ * sizeof(T));
  }

  std::size_t size() const noexcept { return size_; }
  bool empty() const noexcept { return size_ == 0; }
  T* data() noexcept { return elements_; }
  const T* data() const noexcept { return elements_; }
  T* begin() noexcept { return elements_; }
  T* end() noexcept { return elements_ + size_; }
  const T* begin() const noexcept { return elements_; }
  const T* end() const noexcept { return elements_ + size_; }
  T& operator[](std::size_t k) noexcept { return elements_[k]; }
  const T& operator[](std::size_t k) const noexcept { return elements_[k]; }

  // Element by element, for element types that compare.
  friend bool operator==(const TZeroedArray& a, const TZeroedArray& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

private:
  static T* Allocate(std::size_t count) {
    if (count == 0) return nullptr;
    if (count > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(AllocateZeroed(count * sizeof(T)));
  }
  void CopyIn(std::span<const T> values) noexcept {
    if (!values.empty()) std::memcpy(elements_, values.data(), values.size_bytes());
  }

  T* elements_ = nullptr;
  std::size_t size_ = 0;
};

} // namespace vk0

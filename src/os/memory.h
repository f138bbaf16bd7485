// Large zero-filled memory blocks for the model's arrays. Fresh blocks come
// from the system already zeroed and a page costs nothing until it is first
// written, so an array sized from a file's header is paid for only as it fills.
#pragma once

#include <cstddef>

namespace vk0 {

// A block of bytes, all zero, aligned for any type; raises std::bad_alloc
// when the system refuses it. Large blocks are backed by huge pages where
// the system offers them, which makes their first touch far cheaper.
void* AllocateZeroed(std::size_t bytes);

// Returns a block from AllocateZeroed; bytes is the size it was asked with.
void ReleaseZeroed(void* block, std::size_t bytes) noexcept;

// Asks the system to back a range of a block with memory now, in one go,
// rather than page by page as each is first written, which costs far more.
// Only a hint: where the system cannot, pages still come as they are written.
void PrepareForWriting(void* start, std::size_t bytes) noexcept;

} // namespace vk0

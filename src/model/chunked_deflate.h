// Packs deflated into zlib streams by several threads at once: each pack's
// bytes are cut into chunks of a fixed size, each deflated at zlib's best
// compression with the previous chunk's last 32 KiB as its dictionary and
// ended on a byte boundary, and the chunks' Adler-32 values combined; a
// pack that deflates to a small part of its size may be deflated whole
// instead. The streams' bytes depend on the packs' bytes alone, never on
// the number of threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vk0 {

// The size of the chunks a pack is cut into; a pack no longer than one
// chunk gets exactly the stream a single zlib deflate at level 9 makes.
inline constexpr std::size_t kDeflateChunkSize = std::size_t{512} * 1024;

// The whole zlib stream (header, deflate blocks, Adler-32) of each pack, in
// the packs' order, their chunks shared among up to threads threads (at
// least one: the caller's own); where a thread cannot be started, the
// threads already going do the rest. Raises EOutOfMemory when zlib cannot
// get its working memory.
std::vector<std::vector<std::uint8_t>> DeflateInChunks(std::span<const std::span<const std::byte>> packs,
                                                       unsigned threads);

} // namespace vk0

// Inflating a pack: one zlib-wrapped deflate stream, inflated straight into
// the array it fills. Output beyond the array is still inflated and checked,
// through a small scratch buffer, but not kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace vk0 {

// Inflates a pack handed over in pieces, as it is read. A stream that ends
// early (input runs out before its end) is no error: what was inflated
// stays. A fault is recorded and raised by Finish, so that the caller can
// finish reading the file first; input after a fault or after the stream's
// end is ignored.
class TPackInflater {
public:
  // Raises EOutOfMemory when zlib cannot get its working memory. Here and
  // in Feed, the inflater's own allocations fail with std::bad_alloc, which
  // ConvertModel reports as EOutOfMemory.
  explicit TPackInflater(std::span<std::byte> target);
  ~TPackInflater();
  TPackInflater(const TPackInflater&) = delete;
  TPackInflater& operator=(const TPackInflater&) = delete;

  // Inflates the next piece of the pack.
  void Feed(std::span<const std::byte> input);

  // Raises EZDecompressionError ("Data error") when the stream was found
  // invalid: a bad header, a method other than deflate, a window over 32 KB,
  // a preset dictionary, corrupt data or an Adler-32 mismatch. Otherwise
  // returns how many bytes the stream inflated to, the target's or not.
  std::uint64_t Finish() const;

  // How many bytes of the target the stream has written so far, from its
  // start; the bytes after them are as they were.
  std::uint64_t Filled() const;

private:
  struct State;
  std::unique_ptr<State> state_;
};

// Inflates a whole pack into target, as above; returns the inflated length.
std::uint64_t InflatePack(std::span<const std::byte> pack, std::span<std::byte> target);

} // namespace vk0

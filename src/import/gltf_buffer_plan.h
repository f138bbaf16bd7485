// What a glTF says about its buffers and extensions, read before the reader
// library loads anything: a buffer is read only when a buffer view uses
// it, and a buffer file beside the glTF only as far as the buffer's
// byteLength, so that a tiny glTF cannot make the run read a huge file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vk0 {

struct TGltfBufferPlan {
  // The file as the reader library is to get it: empty for the file as it
  // is, otherwise the same file with each buffer that no buffer view uses
  // made a one-byte data URI, which costs nothing to load.
  std::string Rewritten;
  // The byteLength of each buffer that the library reads from a file
  // beside the glTF, in the order the file lists them, which is the order
  // the library reads them in.
  std::vector<std::uint64_t> FileReads;
};

// Raises EImportError::RequiredExtension for the first extension in
// extensionsRequired that the reader does not read. A file whose JSON
// cannot be parsed gets an empty plan: the reader library refuses it.
TGltfBufferPlan PlanGltfBuffers(std::string_view bytes, std::string_view sourceName);

} // namespace vk0

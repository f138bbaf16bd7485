// Feeds arbitrary bytes, as a .glb or a .gltf, through reading a glTF
// into a loose model, with no file beside it. Every failure must be one of
// the converter's own errors, or memory running out; anything else (a
// crash, a sanitizer report, a leak, another exception) is a finding.
#include "errors/errors.h"
#include "import/gltf_reader.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    vk0::ReadGltfModelFromBytes({reinterpret_cast<const char*>(data), size}, "fuzz.gltf", nullptr, nullptr);
  } catch (const vk0::Exception&) {
  } catch (const std::bad_alloc&) {}
  return 0;
}

// Feeds arbitrary bytes through reading an OBJ into a loose model: the
// bytes up to the first NUL are the OBJ's text, those after it (when there
// is one) its material library's. Every failure must be one of the
// converter's own errors, or memory running out; anything else is a finding.
#include "errors/errors.h"
#include "import/obj_reader.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <optional>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t nul = input.find('\0');
  const std::optional<std::string> library =
      nul == std::string::npos ? std::nullopt : std::optional<std::string>(input.substr(nul + 1));
  try {
    vk0::ReadObjModelFromText(input.substr(0, nul), library, "fuzz.obj", nullptr);
  } catch (const vk0::Exception&) {
  } catch (const std::bad_alloc&) {}
  return 0;
}

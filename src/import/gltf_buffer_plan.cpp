#include "import/gltf_buffer_plan.h"

#include "errors/import_errors.h"
#include "import/tinygltf.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <set>

namespace vk0 {
namespace {

using nlohmann::json;

// The extensions whose files the reader reads right: quantised attributes
// are read as their component types say.
constexpr std::array<std::string_view, 1> kReadExtensions = {"KHR_mesh_quantization"};

constexpr std::uint32_t kJsonChunkType = 0x4E4F534A; // "JSON"
constexpr std::size_t kGlbHeaderSize = 20;           // the file's header and the JSON chunk's
constexpr const char* kEmptyBufferUri = "data:application/octet-stream;base64,AA==";

std::uint32_t U32At(std::string_view bytes, std::size_t at) {
  std::uint32_t value;
  std::memcpy(&value, bytes.data() + at, sizeof value);
  return value; // little-endian, as the machine's own
}

// Where a GLB's JSON chunk lies, when its header is sound enough for the
// library to read it; none otherwise.
std::optional<std::string_view> GlbJson(std::string_view bytes) {
  if (bytes.size() < kGlbHeaderSize || U32At(bytes, 16) != kJsonChunkType) return std::nullopt;
  const std::uint64_t length = U32At(bytes, 8), jsonLength = U32At(bytes, 12);
  if (length > bytes.size() || kGlbHeaderSize + jsonLength > length) return std::nullopt;
  return bytes.substr(kGlbHeaderSize, jsonLength);
}

void RefuseUnreadExtensions(const json& gltf, std::string_view sourceName) {
  const auto required = gltf.find("extensionsRequired");
  if (required == gltf.end() || !required->is_array()) return;
  for (const json& name : *required) {
    const std::string text = name.is_string() ? name.get<std::string>() : name.dump();
    if (std::find(kReadExtensions.begin(), kReadExtensions.end(), text) == kReadExtensions.end())
      throw EImportError::RequiredExtension(sourceName, text);
  }
}

std::set<std::uint64_t> UsedBuffers(const json& gltf) {
  std::set<std::uint64_t> used;
  const auto views = gltf.find("bufferViews");
  if (views == gltf.end() || !views->is_array()) return used;
  for (const json& view : *views)
    if (view.is_object() && view.contains("buffer") && view["buffer"].is_number_unsigned())
      used.insert(view["buffer"].get<std::uint64_t>());
  return used;
}

// A buffer's byteLength as the library reads it; one that no file can
// give where the library would take a number this cannot.
std::uint64_t ByteLength(const json& buffer) {
  const auto length = buffer.find("byteLength");
  if (length == buffer.end() || !length->is_number()) return std::numeric_limits<std::uint64_t>::max();
  if (length->is_number_unsigned()) return length->get<std::uint64_t>();
  const double value = length->get<double>();
  return value >= 0 && value < 0x1p64 && value == std::floor(value) ? static_cast<std::uint64_t>(value)
                                                                    : std::numeric_limits<std::uint64_t>::max();
}

// The same GLB with another JSON chunk, padded with blanks as the format
// wants; the chunks after it are kept.
std::string GlbWithJson(std::string_view bytes, std::string jsonText) {
  jsonText.resize((jsonText.size() + 3) / 4 * 4, ' ');
  const std::uint64_t oldEnd = kGlbHeaderSize + U32At(bytes, 12), length = U32At(bytes, 8);
  const std::string_view rest = bytes.substr(oldEnd, length - oldEnd);
  std::string glb(bytes.substr(0, kGlbHeaderSize));
  const auto newLength = static_cast<std::uint32_t>(kGlbHeaderSize + jsonText.size() + rest.size());
  const auto newJsonLength = static_cast<std::uint32_t>(jsonText.size());
  std::memcpy(glb.data() + 8, &newLength, 4);
  std::memcpy(glb.data() + 12, &newJsonLength, 4);
  return glb.append(jsonText).append(rest);
}

} // namespace

TGltfBufferPlan PlanGltfBuffers(std::string_view bytes, std::string_view sourceName) {
  const bool binary = bytes.starts_with("glTF");
  const std::optional<std::string_view> jsonText = binary ? GlbJson(bytes) : std::optional(bytes);
  TGltfBufferPlan plan;
  if (!jsonText) return plan;
  json gltf = json::parse(*jsonText, nullptr, false);
  if (!gltf.is_object()) return plan;
  RefuseUnreadExtensions(gltf, sourceName);

  const auto buffers = gltf.find("buffers");
  if (buffers == gltf.end() || !buffers->is_array()) return plan;
  const std::set<std::uint64_t> used = UsedBuffers(gltf);
  bool rewritten = false;
  for (std::uint64_t k = 0; k < buffers->size(); ++k) {
    json& buffer = (*buffers)[k];
    if (!buffer.is_object() || !buffer.contains("uri") || !buffer["uri"].is_string()) continue;
    const std::string& uri = buffer["uri"].get_ref<const std::string&>();
    if (uri.empty()) continue; // the GLB's own chunk, or refused by the library
    if (!used.contains(k)) {
      buffer["uri"] = kEmptyBufferUri;
      buffer["byteLength"] = 1;
      rewritten = true;
    } else if (!tinygltf::IsDataURI(uri)) {
      plan.FileReads.push_back(ByteLength(buffer));
    }
  }
  if (rewritten) plan.Rewritten = binary ? GlbWithJson(bytes, gltf.dump()) : gltf.dump();
  return plan;
}

} // namespace vk0

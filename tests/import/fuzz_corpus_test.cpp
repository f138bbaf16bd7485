// The import fuzz targets' seed files, read the way the targets read them,
// in every build: a crash or a sanitizer report that was fixed once shows
// up here again, and each file keeps the outcome it has.
#include "errors/errors.h"
#include "import/gltf_reader.h"
#include "import/obj_reader.h"
#include "support/model_builder.h"
#include "support/seed_outcomes.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace vk0 {
namespace {

using test::Outcome;

// As read_gltf_fuzz.cpp reads its input.
std::string GltfOutcome(const std::string& bytes) {
  return Outcome([&] { ReadGltfModelFromBytes(bytes, "fuzz.gltf", nullptr, nullptr); });
}

// As read_obj_fuzz.cpp reads its input: the OBJ's text up to the first
// NUL, the library's after it.
std::string ObjOutcome(const std::string& bytes) {
  const std::size_t nul = bytes.find('\0');
  const std::optional<std::string> library =
      nul == std::string::npos ? std::nullopt : std::optional(bytes.substr(nul + 1));
  return Outcome([&] { ReadObjModelFromText(bytes.substr(0, nul), library, "fuzz.obj", nullptr); });
}

void ExpectOutcomes(const std::string& target, const std::function<std::string(const std::string&)>& read,
                    const std::map<std::string, std::string>& outcomes) {
  test::ExpectSeedOutcomes(std::string(VK0_FUZZ_CORPUS) + "/" + target, read, outcomes);
}

TEST(ImportFuzzCorpusTest, EverySeedFileKeepsItsOutcome) {
  ExpectOutcomes(
      "read_gltf_fuzz", &GltfOutcome,
      {
          {"embedded_images.glb", ""},
          {"external_buffer.gltf", "Cannot import \"fuzz.gltf\": File read error : two objects.bin : File not found"},
          {"instanced.gltf",
           "Cannot write model file: the model has 65540 vertices, more than the 65536 a model file can hold"},
          {"left_out.gltf", ""},
          {"leftover_index.glb", ""},
          {"non_finite_scale.glb", ""},
          {"quad.glb", ""},
          {"required_extension.gltf",
           "Cannot import \"fuzz.gltf\": it requires the glTF extension "
           "\"KHR_draco_mesh_compression\", which is not read"},
          {"two_objects.gltf", ""},
          {"unused_buffers.gltf", ""},
      });
  ExpectOutcomes("read_obj_fuzz", &ObjOutcome,
                 {
                     {"polygons.obj", ""},
                     {"quad_with_library.obj", ""},
                     {"relative_past_first.obj", "Cannot import \"fuzz.obj\": line 11: \"-4\" refers to no vertex"},
                     {"not_finite.obj", "Cannot import \"fuzz.obj\": line 1: \"nan\" is not a finite number"},
                     {"wrapped_index.obj", "Cannot import \"fuzz.obj\": line 4: \"4294967298\" is out of range"},
                     {"zero_index.obj", "Cannot import \"fuzz.obj\": line 2: \"0\" refers to no vertex"},
                 });
}

} // namespace
} // namespace vk0

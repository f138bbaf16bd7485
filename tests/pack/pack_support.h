// What vk0pack's tests share: running the real vk0pack and vk0obj, and a
// model file read back into the values a round trip must keep.
#pragma once

#include "model/model.h"
#include "support/child_process.h"
#include "support/model_builder.h"

#include <string>
#include <vector>

namespace vk0::test {

struct TRun {
  int status;
  std::string out, err; // with LF line ends on every system
};

TRun RunPack(const std::vector<std::string>& args, const vk0::test::TChildOptions& options = {});
TRun RunObj(const std::vector<std::string>& args);

// Packs source (a GLB, glTF or OBJ) again with vk0pack on one processor
// (taskset -c 0) and, where VK0_WINDOWS_VK0PACK names the Windows program,
// with that under Wine on every processor and on one; every model file
// must be packed's bytes, the model file vk0pack made of it here. Not on
// Windows, where the tests' own vk0pack is the Windows program.
void ExpectTheSameBytesEverywhere(const std::string& source, const std::string& packed);

// A model file's contents, without its pack sizes (which depend on the
// compressor): what packing must give back.
struct TContents {
  std::int32_t TextureCount, IndexCount, VertexCount;
  TScale Scale;
  std::vector<TMaterialName> Materials;
  std::vector<TFaceGroup> Groups;
  std::vector<std::uint16_t> Indices;
  std::vector<TPackedVertex> Vertices;
};
TContents ContentsOf(const std::string& modelPath);

} // namespace vk0::test

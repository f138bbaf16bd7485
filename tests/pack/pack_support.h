// What vk0pack's tests share: running the real vk0pack and vk0obj, and a
// model file read back into the values a round trip must keep.
#pragma once

#include "model/model.h"
#include "support/child_process.h"
#include "support/model_builder.h"

#include <string>
#include <vector>

namespace vk0::pack::test {

struct TRun {
  int status;
  std::string out, err; // with LF line ends on every system
};

TRun RunPack(const std::vector<std::string>& args, const vk0::test::TChildOptions& options = {});
TRun RunObj(const std::vector<std::string>& args);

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

} // namespace vk0::pack::test

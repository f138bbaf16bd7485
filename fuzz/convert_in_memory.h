// A model file's bytes converted the way a conversion run converts them,
// to the MTL and OBJ pair and to the GLB, without a file: read from memory,
// written to a sink that only looks at each byte. Shared by the fuzz target
// and the unit test that replays its seed files.
#pragma once

#include "export/glb_file.h"
#include "export/material_library.h"
#include "export/mesh_file.h"
#include "io/memory_source.h"
#include "model/reader.h"
#include "model/unpack.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace vk0 {

// Raises what reading raises, and then what a GLB refuses (the OBJ and MTL
// pair is written first, as it refuses nothing).
inline void ConvertInMemory(std::span<const std::uint8_t> bytes) {
  TMemorySource source(bytes);
  const TModelFile model = ReadModel(source, {});
  if (!model.PackedVertices.empty()) UnpackVertex(TPackedVertex{}, model.Header.Scale); // the run's scale check
  const TMeshVertices vertices(model.PackedVertices, model.PackedVerticesFilled, model.Header.Scale);
  // Every byte is read, so that a sanitizer sees any that was not written.
  std::uint8_t sum = 0;
  const TByteSink sink = [&sum](const std::uint8_t* data, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) sum = static_cast<std::uint8_t>(sum + data[i]);
  };
  PutMaterialLibrary(sink, model.Header, model.Mesh);
  PutMesh(sink, model.Header, model.Mesh, vertices, {});
  PutGlb(sink, PlanGlb(model.Header, model.Mesh, vertices), model.Mesh, vertices);
  [[maybe_unused]] volatile std::uint8_t kept = sum;
}

} // namespace vk0

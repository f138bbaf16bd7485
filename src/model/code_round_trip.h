// Whether a model's position codes come back from their floats when packed
// again (Quantize takes the code nearest each float), without packing: at
// once where a range gives every code a float of its own, else code by code.
#pragma once

#include "model/mesh_vertices.h"
#include "model/model.h"

namespace vk0 {

// Whether some vertex's position code would not come back from its float
// under the scale; on an axis whose scale is not finite no float gives a
// code back. False for vertices without codes (unpacked already).
bool SomePositionCodeLost(const TMeshVertices& vertices, const TScale& scale);

} // namespace vk0

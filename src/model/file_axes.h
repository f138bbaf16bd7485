// The axes of the files vk0obj writes and reads against the model's own:
// X mirrored, so each triangle's corners run the other way round, and V as
// -V in the OBJ and 1 + V in the GLB. Each pair turns one way and back.
#pragma once

#include <array>

// The Blender add-on meets only the GLB, and turns its axes into Blender's
// in blender/vk0_io/axes.py; these are the steps before that one.

namespace vk0 {

// A position's X in the files, and back: the one is the other negated.
constexpr float FileX(float modelX) { return -modelX; }
constexpr float ModelX(float fileX) { return -fileX; }

// A triangle's corners in the order the files list them, and back: the
// mirror in X turns them the other way round, an order that is its own
// inverse.
template <typename TCorner> constexpr std::array<TCorner, 3> ReversedCorners(TCorner a, TCorner b, TCorner c) {
  return {c, b, a};
}

// A texture V in the OBJ, and back: negated.
constexpr float ObjV(float modelV) { return -modelV; }
constexpr float ModelVFromObj(float objV) { return -objV; }

// A texture V in the GLB, whose V runs down the image where the OBJ's runs
// up: 1 - (-V) = 1 + V, worked out in float and so rounded once; and back.
constexpr float GlbV(float modelV) { return 1.0f + modelV; }
constexpr float ModelVFromGlb(float glbV) { return glbV - 1.0f; }

} // namespace vk0

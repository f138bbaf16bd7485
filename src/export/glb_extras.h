// What a GLB written by vk0obj carries beside the mesh so that reading it
// back gives the same model: the names its writer and its reader share.
// glTF lets an application keep its own data under "extras" and name its
// own vertex attributes with a leading "_".
#pragma once

namespace vk0 {

// asset.extras.vk0: {"version": 1, "scaleBits": [x, y, z] (each float's bits
// as an unsigned number), "vertices": n, "triangles": t}; the counts tell
// the reader whether the mesh is still the one written. A model whose
// index count is not a multiple of 3 adds "leftoverIndices": [one or two
// values], the indices after its last whole triangle, which no primitive
// can hold.
inline constexpr const char* kExtrasKey = "vk0";
inline constexpr int kExtrasVersion = 1;
inline constexpr const char* kScaleBitsKey = "scaleBits";
inline constexpr const char* kVertexCountKey = "vertices";
inline constexpr const char* kTriangleCountKey = "triangles";
inline constexpr const char* kLeftoverIndicesKey = "leftoverIndices";

// materials[k].extras.vk0: {"group": [five values]}, the face group of
// the material record, so that it stays with its material through edits.
inline constexpr const char* kGroupKey = "group";

// Each vertex's two Aux bytes: VEC2 of normalised unsigned bytes.
inline constexpr const char* kAuxAttribute = "_AUX";
// Each vertex's position codes, VEC3 of unsigned shorts, written only when
// the floats cannot give them back (a scale that maps several codes to one
// float, such as a zero or subnormal one, or a scale that is not finite).
// No glTF may hold a position that is not finite: on an axis whose scale is
// infinite or NaN, the positions are the codes shown with the scale 1
// instead, and the scale itself travels only in "scaleBits".
inline constexpr const char* kCodesAttribute = "_CODES";

} // namespace vk0

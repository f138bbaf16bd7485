// Vertex unpacking: turns the 12-byte quantised vertices of a model file
// into positions, texture coordinates and two fractions, computed in the
// 80-bit extended format and rounded once to 32-bit floats.
#pragma once

#include "model/model.h"
#include "numeric/extended.h"

#include <cstdint>
#include <span>

namespace vk0 {

// Maps the codes 0..65535 evenly onto -range..+range: code / 65535, times 2,
// minus 1, times range, each step rounded to the extended format, then one
// rounding to a 32-bit float. Raises EInvalidOp for a signalling-NaN range.
float Dequantize(std::uint16_t code, float range);

// Whether Dequantize with the range follows the order of the codes: so it
// does for a normal float range, rising with the code for a positive range
// and falling for a negative one (each step is a rounding, which keeps
// order), and its values are then finite and never zero.
bool FollowsCodeOrder(float range);

// The first three steps of Dequantize, which depend on the code alone:
// code / 65535 x 2 - 1 in the extended format, from -1 to +1.
TExtended CodePosition(std::uint16_t code);

// The range of every texture coordinate, U and V alike: -128..+128.
inline constexpr float kTextureRange = 128.0f;

// Positions from the header's scale, texture coordinates with kTextureRange,
// and the two bytes as fractions of 256.
TMeshVertex UnpackVertex(const TPackedVertex& packed, const TScale& scale);

// Unpacks every vertex in order; vertices ends with the same length as
// packed, made anew when its length differs.
void UnpackVertices(std::span<const TPackedVertex> packed, const TScale& scale, TZeroedArray<TMeshVertex>& vertices);

// The fields of a vertex that one pass of a writer needs.
enum class TVertexPart {
  Position, // X, Y, Z
  TexCoord, // U, V
};

// Unpacks only the part's fields of each packed vertex into the vertex at
// the same place of out, which holds at least as many; the other fields
// are left as they are.
void UnpackVertexPart(std::span<const TPackedVertex> packed, const TScale& scale, TVertexPart part, TMeshVertex* out);

} // namespace vk0

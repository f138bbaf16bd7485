#include "model/unpack.h"

#include "text/extended.h"

namespace vk0 {

float Dequantize(std::uint16_t code, float range) {
  constexpr TExtended Divisor = TExtended::FromUInt64(65535);
  constexpr TExtended Two = TExtended::FromUInt64(2);
  constexpr TExtended One = TExtended::FromUInt64(1);
  const TExtended position = TExtended::FromUInt64(code) / Divisor * Two - One;
  return (position * TExtended::FromFloat(range)).ToFloat();
}

TMeshVertex UnpackVertex(const TPackedVertex& packed, const TScale& scale) {
  TMeshVertex vertex;
  vertex.X = Dequantize(packed.PX, scale.X);
  vertex.Y = Dequantize(packed.PY, scale.Y);
  vertex.Z = Dequantize(packed.PZ, scale.Z);
  vertex.U = Dequantize(packed.PU, 128.0f);
  vertex.V = Dequantize(packed.PV, 128.0f);
  // A byte over 256 is exact in a float.
  vertex.Aux0 = static_cast<float>(packed.Aux0) / 256.0f;
  vertex.Aux1 = static_cast<float>(packed.Aux1) / 256.0f;
  return vertex;
}

void UnpackVertices(std::span<const TPackedVertex> packed, const TScale& scale, TZeroedArray<TMeshVertex>& vertices) {
  vertices.resize(packed.size());
  for (std::size_t i = 0; i < packed.size(); ++i) vertices[i] = UnpackVertex(packed[i], scale);
}

} // namespace vk0

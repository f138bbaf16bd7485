#include "model/unpack.h"

#include <bit>

namespace vk0 {

namespace {

constexpr std::uint64_t IntegerBit = std::uint64_t{1} << 63;

// A positive value significand x 2^exponent, normalised into the format.
TExtended Pack(bool negative, std::uint64_t significand, int exponent) {
  const int shift = std::countl_zero(significand);
  const int biased = TExtended::Bias + exponent + 63 - shift;
  return TExtended::FromBits(static_cast<std::uint16_t>((negative ? 0x8000 : 0) | biased), significand << shift);
}

} // namespace

// Computed in integers rather than by a division and a subtraction. In
// base 2^16, code / 65535 is 0.cccc... with the 16-bit code c repeated
// forever, so its significand is the code's bits over and over, and what
// follows the 64 kept bits is never exactly zero nor exactly a half: the
// rounding bit alone decides. Doubling is exact, and so is subtracting 1
// from a value of 0.5 or more; below that the difference is rounded here.
TExtended CodePosition(std::uint16_t code) {
  if (code == 0) return -TExtended::FromUInt64(1);
  if (code == 65535) return TExtended::FromUInt64(1);
  const std::uint32_t c = code;
  const int leadingZeros = std::countl_zero(c) - 16;
  const std::uint64_t repeated = std::uint64_t{c} * 0x0001000100010001u;
  const std::uint64_t roundingBit = (c >> (15 - leadingZeros)) & 1;
  // The quotient rounded: 2^(-1 - leadingZeros) <= q < 2^-leadingZeros, so
  // twice it is q2 = significand x 2^(-63 - leadingZeros).
  const std::uint64_t significand = ((repeated << leadingZeros) | (c >> (16 - leadingZeros))) + roundingBit;
  if (leadingZeros == 0) return Pack(false, significand - IntegerBit, -63); // q2 - 1, exact
  if (leadingZeros == 1) return Pack(true, 0 - significand, -64);           // 1 - q2 = (2^64 - s) x 2^-64, exact
  // 1 - q2 = (2^(63 + z) - s) x 2^(-63 - z) lies between 1/2 and 1: keep 64
  // bits, dropping z - 1 of them with rounding to nearest even.
  using u128 = unsigned __int128;
  const int dropped = leadingZeros - 1;
  const u128 difference = (static_cast<u128>(1) << (63 + leadingZeros)) - significand;
  auto kept = static_cast<std::uint64_t>(difference >> dropped);
  const auto rest = static_cast<std::uint64_t>(difference) & ((std::uint64_t{1} << dropped) - 1);
  const std::uint64_t half = std::uint64_t{1} << (dropped - 1);
  if (rest > half || (rest == half && (kept & 1) != 0)) ++kept;
  return Pack(true, kept, -64);
}

float Dequantize(std::uint16_t code, float range) {
  return (CodePosition(code) * TExtended::FromFloat(range)).ToFloat();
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

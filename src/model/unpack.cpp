#include "model/unpack.h"

#include "numeric/round_to_even.h"
#include "numeric/to_float.h"
#include "numeric/uint128.h"

#include <bit>

namespace vk0 {

namespace {

// A non-zero value as sign x significand x 2^(exponent - 63), bit 63 of the
// significand set: a normal extended value taken apart.
struct TParts {
  bool Negative;
  std::uint64_t Significand;
  int Exponent;
};

TParts Normalized(bool negative, std::uint64_t significand, int exponentOfBit63) {
  const int shift = std::countl_zero(significand);
  return {negative, significand << shift, exponentOfBit63 - shift};
}

// Computed in integers rather than by a division and a subtraction. In
// base 2^16, code / 65535 is 0.cccc... with the 16-bit code c repeated
// forever, so its significand is the code's bits over and over, and what
// follows the 64 kept bits is never exactly zero nor exactly a half: the
// rounding bit alone decides. Doubling is exact, and so is subtracting 1
// from a value of 0.5 or more; below that the difference is rounded here.
inline TParts PositionParts(std::uint16_t code) {
  constexpr std::uint64_t integerBit = std::uint64_t{1} << 63;
  if (code == 0) return {true, integerBit, 0};
  if (code == 65535) return {false, integerBit, 0};
  const std::uint32_t c = code;
  const int leadingZeros = std::countl_zero(c) - 16;
  const std::uint64_t repeated = std::uint64_t{c} * 0x0001000100010001u;
  const std::uint64_t roundingBit = (c >> (15 - leadingZeros)) & 1;
  // The quotient rounded: 2^(-1 - leadingZeros) <= q < 2^-leadingZeros, so
  // twice it is q2 = significand x 2^(-63 - leadingZeros).
  const std::uint64_t significand = ((repeated << leadingZeros) | (c >> (16 - leadingZeros))) + roundingBit;
  if (leadingZeros == 0) return Normalized(false, significand - integerBit, 0); // q2 - 1, exact
  if (leadingZeros == 1) return Normalized(true, 0 - significand, -1);          // 1 - q2 = (2^64 - s) x 2^-64, exact
  // 1 - q2 = (2^(63 + z) - s) x 2^(-63 - z) lies between 1/2 and 1: keep 64
  // bits, dropping z - 1 of them with rounding to nearest even.
  const int dropped = leadingZeros - 1;
  const TUInt128 difference = (static_cast<TUInt128>(1) << (63 + leadingZeros)) - significand;
  auto kept = static_cast<std::uint64_t>(difference >> dropped);
  const auto rest = static_cast<std::uint64_t>(difference) & ((std::uint64_t{1} << dropped) - 1);
  kept += RoundingIncrement(kept, rest, std::uint64_t{1} << (dropped - 1));
  return {true, kept, -1};
}

// A range taken apart once for many codes. Only a normal float takes the
// integer path; zero, denormal, infinite and NaN ranges go through TExtended.
struct TRangeFactor {
  float Value;
  bool Normal;
  bool Negative;
  std::uint32_t Significand; // 24 bits, bit 23 set
  int Exponent;              // of bit 23
};

TRangeFactor Decompose(float range) {
  const auto bits = std::bit_cast<std::uint32_t>(range);
  const std::uint32_t biased = (bits >> 23) & 0xFF;
  return {range, biased != 0 && biased != 0xFF, (bits >> 31) != 0, (bits & 0x7FFFFF) | 0x800000,
          static_cast<int>(biased) - 127};
}

// position x range rounded to the extended format, then to a float, both to
// nearest even, as TExtended's multiplication and ToFloat() do it. This is
// exact because the whole product of a 64-bit and a 24-bit significand fits
// in 88 bits, so each rounding sees every bit. The result's exponent stays
// far inside the extended range, so the first rounding never meets a
// denormal or an overflow.
inline float Multiply(const TParts& position, const TRangeFactor& range) {
  TUInt128 product = static_cast<TUInt128>(position.Significand) * range.Significand; // 2^86 <= product < 2^88
  const auto top = static_cast<int>(product >> 87);
  product <<= 1 - top;
  int exponent = position.Exponent + range.Exponent + top; // of bit 87
  // To the extended format: keep 64 bits, drop 24.
  const auto dropped = static_cast<std::uint32_t>(product) & 0xFFFFFF;
  const std::uint64_t extended =
      RoundTo64Bits(static_cast<std::uint64_t>(product >> 24), dropped, std::uint32_t{0x800000}, exponent);
  return ToFloat(position.Negative != range.Negative, extended, exponent);
}

inline float Dequantize(std::uint16_t code, const TRangeFactor& range) {
  if (range.Normal) return Multiply(PositionParts(code), range);
  return (CodePosition(code) * TExtended::FromFloat(range.Value)).ToFloat();
}

TMeshVertex UnpackVertex(const TPackedVertex& packed, const TRangeFactor& x, const TRangeFactor& y,
                         const TRangeFactor& z, const TRangeFactor& texture) {
  TMeshVertex vertex;
  vertex.X = Dequantize(packed.PX, x);
  vertex.Y = Dequantize(packed.PY, y);
  vertex.Z = Dequantize(packed.PZ, z);
  vertex.U = Dequantize(packed.PU, texture);
  vertex.V = Dequantize(packed.PV, texture);
  // A byte over 256 is exact in a float.
  vertex.Aux0 = static_cast<float>(packed.Aux0) / 256.0f;
  vertex.Aux1 = static_cast<float>(packed.Aux1) / 256.0f;
  return vertex;
}

} // namespace

TExtended CodePosition(std::uint16_t code) {
  const TParts parts = PositionParts(code);
  return TExtended::FromBits(
      static_cast<std::uint16_t>((parts.Negative ? 0x8000 : 0) | (TExtended::kBias + parts.Exponent)),
      parts.Significand);
}

float Dequantize(std::uint16_t code, float range) { return Dequantize(code, Decompose(range)); }

bool FollowsCodeOrder(float range) { return Decompose(range).Normal; }

TMeshVertex UnpackVertex(const TPackedVertex& packed, const TScale& scale) {
  return UnpackVertex(packed, Decompose(scale.X), Decompose(scale.Y), Decompose(scale.Z), Decompose(kTextureRange));
}

void UnpackVertices(std::span<const TPackedVertex> packed, const TScale& scale, TZeroedArray<TMeshVertex>& vertices) {
  if (vertices.size() != packed.size()) vertices = TZeroedArray<TMeshVertex>(packed.size());
  const TRangeFactor x = Decompose(scale.X), y = Decompose(scale.Y), z = Decompose(scale.Z),
                     texture = Decompose(kTextureRange);
  for (std::size_t i = 0; i < packed.size(); ++i) vertices[i] = UnpackVertex(packed[i], x, y, z, texture);
}

void UnpackVertexPart(std::span<const TPackedVertex> packed, const TScale& scale, TVertexPart part, TMeshVertex* out) {
  if (part == TVertexPart::Position) {
    const TRangeFactor x = Decompose(scale.X), y = Decompose(scale.Y), z = Decompose(scale.Z);
    for (std::size_t i = 0; i < packed.size(); ++i) {
      out[i].X = Dequantize(packed[i].PX, x);
      out[i].Y = Dequantize(packed[i].PY, y);
      out[i].Z = Dequantize(packed[i].PZ, z);
    }
  } else {
    const TRangeFactor texture = Decompose(kTextureRange);
    for (std::size_t i = 0; i < packed.size(); ++i) {
      out[i].U = Dequantize(packed[i].PU, texture);
      out[i].V = Dequantize(packed[i].PV, texture);
    }
  }
}

} // namespace vk0

#include "model/unpack.h"

#include "errors/errors.h"
#include "support/hardware_float_text.h"

#include <gtest/gtest.h>

#include <bit>

namespace vk0 {
namespace {

std::uint32_t BitsOf(float value) { return std::bit_cast<std::uint32_t>(value); }
float FloatFromBits(std::uint32_t bits) { return std::bit_cast<float>(bits); }

TEST(UnpackTest, UnpackVertexMapsCodesOntoTheRanges) {
  TPackedVertex packed{};
  packed.PX = 0;
  packed.PY = 65535;
  packed.PZ = 32768;
  packed.PU = 0;
  packed.PV = 65535;
  packed.Aux0 = 128;
  packed.Aux1 = 255;
  const TMeshVertex vertex = UnpackVertex(packed, TScale{2, 4, 8});
  EXPECT_EQ(vertex.X, -2.0f);
  EXPECT_EQ(vertex.Y, 4.0f);
  EXPECT_EQ(BitsOf(vertex.Z), 0x39000080u); // 8/65535 rounded once to a float
  EXPECT_EQ(vertex.U, -128.0f);
  EXPECT_EQ(vertex.V, 128.0f);
  EXPECT_EQ(vertex.Aux0, 0.5f);
  EXPECT_EQ(vertex.Aux1, 0.99609375f);
}

TEST(UnpackTest, DequantizeEdgeRanges) {
  struct Row {
    std::uint16_t code;
    std::uint32_t rangeBits;
    std::uint32_t resultBits;
  };
  const Row rows[] = {
      {32767, 0x41000000, 0xB9000080},                                  // -8/65535: no code gives exactly 0
      {0, 0xC0000000, 0x40000000},                                      // a negative range mirrors the axis
      {65535, 0xC0000000, 0xC0000000}, {32767, 0x00000000, 0x80000000}, // a zero range gives -0 below the middle code
      {32768, 0x00000000, 0x00000000}, {1, 0x006CE314, 0x806CE23A},     // subnormal results
      {40000, 0x00000007, 0x00000002}, {0, 0x7F800000, 0xFF800000},     // infinities and quiet NaNs pass through
      {1000, 0x7FC12345, 0x7FC12345},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(BitsOf(Dequantize(row.code, FloatFromBits(row.rangeBits))), row.resultBits)
        << row.code << " " << std::hex << row.rangeBits;
  }
  EXPECT_THROW(Dequantize(0, FloatFromBits(0x7F800001)), EInvalidOp);
}

TEST(UnpackTest, UnpackVerticesKeepsOrderAndLength) {
  TZeroedArray<TPackedVertex> packed(3);
  for (std::uint16_t i = 0; i < 3; ++i) {
    packed[i].PX = static_cast<std::uint16_t>(i * 32767);
    packed[i].PY = static_cast<std::uint16_t>(1000 + i);
    packed[i].PZ = static_cast<std::uint16_t>(20000 + i);
    packed[i].PU = static_cast<std::uint16_t>(300 + i);
    packed[i].PV = static_cast<std::uint16_t>(40000 + i);
  }
  TZeroedArray<TMeshVertex> vertices(7); // a longer array is cut to length
  // Each axis its own kind of range: normal, zero, denormal.
  const TScale scale{1.5f, -0.0f, 1e-40f};
  UnpackVertices(packed, scale, vertices);
  ASSERT_EQ(vertices.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(BitsOf(vertices[i].X), BitsOf(Dequantize(packed[i].PX, scale.X))) << i;
    EXPECT_EQ(BitsOf(vertices[i].Y), BitsOf(Dequantize(packed[i].PY, scale.Y))) << i;
    EXPECT_EQ(BitsOf(vertices[i].Z), BitsOf(Dequantize(packed[i].PZ, scale.Z))) << i;
    EXPECT_EQ(BitsOf(vertices[i].U), BitsOf(Dequantize(packed[i].PU, 128.0f))) << i;
    EXPECT_EQ(BitsOf(vertices[i].V), BitsOf(Dequantize(packed[i].PV, 128.0f))) << i;
  }

  UnpackVertices({}, TScale{1, 1, 1}, vertices);
  EXPECT_TRUE(vertices.empty());
}

#ifdef VK0_HAVE_X87_LONG_DOUBLE

// The reference is the x87 unit itself, computing each step in its 80-bit
// format as the formula is written: code / 65535 x 2 - 1, times the range,
// then rounded to a float.

using hardware::FromLongDouble;

TEST(UnpackTest, CodePositionMatchesTheHardwareForEveryCode) {
  for (std::uint32_t code = 0; code <= 65535; ++code) {
    const long double stepByStep = static_cast<long double>(code) / 65535.0L * 2.0L - 1.0L;
    ASSERT_EQ(CodePosition(static_cast<std::uint16_t>(code)), FromLongDouble(stepByStep)) << code;
  }
}

// Every code over ranges whose results round across the float subnormal
// boundary or reach the largest floats, and over the ranges that take the
// other paths (zero, denormal, infinite and NaN ranges).
TEST(UnpackTest, DequantizeMatchesTheHardwareForEveryCode) {
  const std::uint32_t rangeBits[] = {
      0x3F800000, 0x43000000, 0xC06CCCCD, 0x3DCCCCCD, // 1, 128, -3.7, 0.1
      0x4640E6B6, 0x41000000, 0xC0000000,             // 12345.678, 8, -2
      0x3FFFFFFF, 0x3F7FFFFF, 0xBFAAAAAB, 0x4B7FFFFF, // significands full of ones or alternating
      0x7F7FFFFF, 0xFF7FFFFF, 0x7F000001, 0x7F7FC99E, // near the largest float; 3.4e38
      0x00800000, 0x80800001, 0x00FFFFFF, 0x01000000, // smallest normals: subnormal results
      0x006CE3EE, 0x006CE314, 0x00000001, 0x807FFFFF, // denormal: 1e-38 and others
      0x00000007,                                     // 1e-44
      0x00000000, 0x80000000, 0x7F800000, 0xFF800000, // zeros and infinities
      0x7FC12345, 0xFFC00001,                         // quiet NaNs
  };
  for (const std::uint32_t bits : rangeBits) {
    const float range = FloatFromBits(bits);
    for (std::uint32_t code = 0; code <= 65535; ++code) {
      const auto code16 = static_cast<std::uint16_t>(code);
      ASSERT_EQ(BitsOf(Dequantize(code16, range)), BitsOf(hardware::Dequantize(code16, range)))
          << "code " << code << " range " << std::hex << bits;
    }
  }
}

#endif

} // namespace
} // namespace vk0

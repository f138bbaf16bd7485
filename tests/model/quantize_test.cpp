#include "model/quantize.h"

#include "model/unpack.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace vk0 {
namespace {

std::uint32_t BitsOf(float value) { return std::bit_cast<std::uint32_t>(value); }
float FloatFromBits(std::uint32_t bits) { return std::bit_cast<float>(bits); }

// Every code's value for one range, in code order.
std::vector<float> CodeValues(float range) {
  std::vector<float> values(65536);
  for (std::uint32_t c = 0; c < 65536; ++c) values[c] = Dequantize(static_cast<std::uint16_t>(c), range);
  return values;
}

// Ranges of every kind Dequantize meets: ordinary, powers of two (whose
// values fall on round binary fractions), negative, tiny, subnormal (many
// codes give one float), huge, and both zeros.
const std::uint32_t kRangeBits[] = {
    0x3F800000, // 1
    0x43000000, // 128
    0x40000000, // 2
    0x40800000, // 4
    0x41000000, // 8
    0x41480000, // 12.5
    0xC0600000, // -3.5
    0x0DA24260, // 1e-30
    0x03AA2425, // 1e-36, normal but below 2^-100
    0x00012345, // a subnormal
    0x7F61B1E6, // 3e38
    0x00000000, // +0
    0x80000000, // -0
};

// Each code's value comes back as the lowest code that gives that very
// float; where every code gives a float of its own, that is the code itself.
TEST(QuantizeTest, EveryCodesValueComesBackToItsLowestCode) {
  for (const std::uint32_t rangeBits : kRangeBits) {
    const float range = FloatFromBits(rangeBits);
    const std::vector<float> values = CodeValues(range);
    std::uint32_t lowestOfRun = 0, failures = 0, distinctValues = 0;
    for (std::uint32_t c = 0; c < 65536; ++c) {
      if (c == 0 || BitsOf(values[c]) != BitsOf(values[c - 1])) {
        lowestOfRun = c;
        ++distinctValues;
      }
      const std::uint16_t code = Quantize(values[c], range);
      if (code != lowestOfRun && failures++ < 5) {
        ADD_FAILURE() << "range 0x" << std::hex << rangeBits << " code " << std::dec << c << " came back as " << code
                      << ", not " << lowestOfRun;
      }
    }
    EXPECT_EQ(failures, 0u) << "range 0x" << std::hex << rangeBits;
    if (FollowsCodeOrder(range) && std::abs(range) >= 1e-30f) {
      EXPECT_EQ(distinctValues, 65536u) << "range 0x" << std::hex << rangeBits;
    }
  }
}

// The nearest code against a plain search of all codes, for values between
// codes, beyond the range, and halfway between two codes.
TEST(QuantizeTest, GivesTheNearestCodeAndTheLowestOfATie) {
  std::mt19937 random(20261215);
  for (const float range : {1.0f, -1.0f, 12.5f, 3e38f, 1e-30f, -1e-36f, FloatFromBits(0x00012345), 65535.0f}) {
    const std::vector<float> values = CodeValues(range);
    // The lowest code at the least distance, distances exact in doubles
    // for values no nearer zero than the smallest code's value.
    const auto nearest = [&values](float value) {
      std::uint32_t best = 0;
      for (std::uint32_t c = 1; c < 65536; ++c)
        if (std::abs(double{values[c]} - value) < std::abs(double{values[best]} - value)) best = c;
      return best;
    };
    std::vector<float> samples;
    const float reach = std::abs(range);
    std::uniform_real_distribution<float> anywhere(-1.25f * reach, 1.25f * reach);
    for (int k = 0; k < 200; ++k) samples.push_back(anywhere(random));
    std::uniform_int_distribution<std::uint32_t> code(0, 65534);
    for (int k = 0; k < 200; ++k) {
      const std::uint32_t c = code(random);
      samples.push_back(static_cast<float>((double{values[c]} + values[c + 1]) / 2)); // often exactly halfway
    }
    for (const float sample : samples) {
      if (std::abs(sample) < std::abs(values[32768])) continue; // left to the zero table below
      EXPECT_EQ(Quantize(sample, range), nearest(sample))
          << "value " << sample << " (0x" << std::hex << BitsOf(sample) << ") range " << range;
    }
  }
}

TEST(QuantizeTest, ZerosEndsAndTies) {
  struct Row {
    float value;
    float range;
    std::uint16_t code;
  };
  const Row rows[] = {
      {+0.0f, +0.0f, 32768}, // a zero range: the code of the value's own zero
      {-0.0f, +0.0f, 0},       {5.0f, +0.0f, 32768},  {-5.0f, +0.0f, 0},
      {+0.0f, -0.0f, 0},                            // a -0 range gives +0 below the middle code
      {-0.0f, -0.0f, 32768},   {2.0f, 1.0f, 65535}, // beyond the range: the nearer end
      {-2.0f, 1.0f, 0},        {2.0f, -1.0f, 0},      {-2.0f, -1.0f, 65535},
      {+0.0f, 1.0f, 32767}, // halfway between the two middle codes: the lower
      {-0.0f, 1.0f, 32767},    {+0.0f, -1.0f, 32767}, {1e-45f, 1.0f, 32768}, // the least step off zero decides
      {-1e-45f, -1.0f, 32768},
  };
  for (const Row& row : rows) EXPECT_EQ(Quantize(row.value, row.range), row.code) << row.value << " " << row.range;
}

} // namespace
} // namespace vk0

/*
 * Checks the arithmetic, rounding and float conversions of TExtended, a software number with a
 * sign and 15-bit exponent in one word and a 64-bit significand whose top bit is explicit. Tables
 * of worked bit patterns come first and run on any platform; they also pin down which operands
 * raise an error. Where long double is the x87 format, random operands then go through both
 * TExtended and the processor, and the results must agree. The random tests use fixed seeds, so
 * the index printed on a failure leads back to the same operands.
 */
#include "numeric/extended.h"

#include "errors/errors.h"
#include "support/extended_sum.h"
#include "support/hardware_float_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <random>

namespace vk0 {
namespace {

float FloatFromBits(std::uint32_t bits) { return std::bit_cast<float>(bits); }
std::uint32_t BitsOf(float value) { return std::bit_cast<std::uint32_t>(value); }

TEST(ExtendedTest, PowersOfTenAreTheNearestExtendedValues) {
  struct Row {
    int power;
    std::uint16_t signExponent;
    std::uint64_t significand;
  };
  // 10^27 is 5^27 x 2^27, and 5^27 still fits in 64 bits; 5^28 does not, so from 28 on the entries
  // are rounded. The exponent word is biased by 0x3FFF: 10 = 1.25 x 2^3 gives 0x4002.
  const Row rows[] = {
      {0, 0x3FFF, 0x8000000000000000},  {1, 0x4002, 0xA000000000000000},
      {27, 0x4058, 0xCECB8F27F4200F3A}, // the largest exact one
      {28, 0x405C, 0x813F3978F8940984}, // rounded down
      {32, 0x4069, 0x9DC5ADA82B70B59E}, // rounded up
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.power);
    EXPECT_EQ(kPowersOfTen[row.power].SignExponent(), row.signExponent);
    EXPECT_EQ(kPowersOfTen[row.power].Significand(), row.significand);
  }
}

TEST(ExtendedTest, FromFloatWidensExactly) {
  struct Row {
    std::uint32_t bits;
    std::uint16_t signExponent;
    std::uint64_t significand;
  };
  // Float subnormals become normalised here, with the top significand bit set: 2^-149 has the
  // exponent word 0x3FFF - 149 = 0x3F6A.
  const Row rows[] = {
      {0x3F800000, 0x3FFF, 0x8000000000000000}, // 1
      {0xBF000000, 0xBFFE, 0x8000000000000000}, // -0.5
      {0x3DCCCCCD, 0x3FFB, 0xCCCCCD0000000000}, // 0.1
      {0x7F7FFFFF, 0x407E, 0xFFFFFF0000000000}, // largest finite
      {0x00000001, 0x3F6A, 0x8000000000000000}, // 2^-149, a subnormal
      {0x807FFFFF, 0xBF80, 0xFFFFFE0000000000}, // largest subnormal, negative
      {0x00000000, 0x0000, 0},
      {0x80000000, 0x8000, 0},
      {0x7F800000, 0x7FFF, 0x8000000000000000}, // infinity
      {0xFF800000, 0xFFFF, 0x8000000000000000},
      {0xFFC00001, 0xFFFF, 0xC000010000000000}, // quiet NaN keeps sign and payload
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.bits);
    const TExtended x = TExtended::FromFloat(FloatFromBits(row.bits));
    EXPECT_EQ(x.SignExponent(), row.signExponent);
    EXPECT_EQ(x.Significand(), row.significand);
    // The way back must restore the same bits. Comparing floats instead would fail for the NaN row
    // and take -0 for 0.
    EXPECT_EQ(BitsOf(x.ToFloat()), row.bits);
  }
}

TEST(ExtendedTest, FromFloatRejectsSignallingNaN) {
  // The two ends of the signalling payloads, one of each sign: the quiet bit 0x00400000 is clear
  // in both.
  for (std::uint32_t bits : {0x7F800001u, 0xFFBFFFFFu}) {
    SCOPED_TRACE(bits);
    try {
      TExtended::FromFloat(FloatFromBits(bits));
      FAIL() << "no error";
    } catch (const EInvalidOp& error) {
      EXPECT_STREQ(error.what(), "Invalid floating point operation");
    }
  }
}

TEST(ExtendedTest, ToFloatRoundsOnceToNearestEven) {
  const TExtended one = TExtended::FromUInt64(1);
  // Builds 2^exponent directly, which also reaches values far outside the float range, such as
  // 2^-3000.
  const auto power = [](int exponent) {
    return TExtended::FromBits(static_cast<std::uint16_t>(TExtended::kBias + exponent), 1ull << 63);
  };
  struct Row {
    TExtended value;
    std::uint32_t bits;
  };
  // ToFloat returns infinity where the arithmetic operators raise EOverflow. The largest float is
  // 2^128 - 2^104 and the halfway point to 2^128 is 2^128 - 2^103, so 2^128 - 2^100 lies above it
  // and becomes infinity.
  const Row rows[] = {
      {TExtended::FromUInt64((1 << 24) + 1), 0x4B800000},                   // tie, down to even
      {TExtended::FromUInt64((1 << 24) + 3), 0x4B800002},                   // tie, up to even
      {TExtended::FromUInt64((1ull << 40) + (1ull << 16) + 1), 0x53800001}, // just above a tie
      {power(-150), 0x00000000},                                            // half the smallest subnormal: tie to zero
      {power(-150) * TExtended::FromUInt64(3), 0x00000002},                 // 1.5 subnormal steps: tie to even
      {power(-150) + power(-200), 0x00000001},                              // just above half
      {-(power(-128) * TExtended::FromUInt64(3)), 0x80600000},              // exact subnormal
      {power(-126) - power(-180), 0x00800000},                              // rounds up into the normal range
      {power(128) - power(100), 0x7F800000},                                // rounds up past the largest float
      {power(127) * TExtended::FromUInt64(3), 0x7F800000},                  // too large: infinity
      {-(power(-3000)), 0x80000000},
      {one / TExtended::FromUInt64(3), 0x3EAAAAAB},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.bits);
    EXPECT_EQ(BitsOf(row.value.ToFloat()), row.bits);
  }
}

TEST(ExtendedTest, RoundToIntegerTiesToEven) {
  const auto ratio = [](std::uint64_t a, std::uint64_t b) {
    return TExtended::FromUInt64(a) / TExtended::FromUInt64(b);
  };
  struct Row {
    TExtended value;
    std::uint64_t integer;
  };
  // Dividing by 2 or 4 is exact here, so the halves are true ties. In the last row (2^62 + 3) / 2
  // = 2^61 + 1.5, which goes to the even 2^61 + 2.
  const Row rows[] = {
      {ratio(1, 2), 0},
      {ratio(3, 4), 1},
      {ratio(3, 2), 2},
      {ratio(5, 2), 2},
      {ratio(7, 2), 4},
      {ratio(1, 3), 0},
      {TExtended::FromUInt64(~0ull), ~0ull},
      {-ratio(1, 4), 0},
      {ratio((1ull << 62) + 3, 2), (1ull << 61) + 2}, // tie on the last bit of a long integer
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.integer);
    EXPECT_EQ(row.value.RoundToInteger(), row.integer);
  }
  // The result is unsigned: -1/4 passes above because it rounds to 0, but -2 has no result, nor
  // has 2^65 - 2.
  EXPECT_THROW((-TExtended::FromUInt64(2)).RoundToInteger(), EInvalidOp);
  EXPECT_THROW((TExtended::FromUInt64(~0ull) * TExtended::FromUInt64(2)).RoundToInteger(), EInvalidOp);
}

TEST(ExtendedTest, ArithmeticRoundsTiesToEven) {
  // 3 * (2^63 + 1) = 2^64 + 2^63 + 3 needs 66 bits; the dropped bit is a tie
  // and the kept odd significand goes up.
  const TExtended product = TExtended::FromUInt64((1ull << 63) + 1) * TExtended::FromUInt64(3);
  EXPECT_EQ(product.Significand(), 0xC000000000000002);
  // Exponent() is without the bias: a value just above 1.5 x 2^64 gives 64.
  EXPECT_EQ(product.Exponent(), 64);
  // 2^64 - 0.5 lies halfway between 2^64 - 1 and 2^64; the even one wins.
  const TExtended sum = TExtended::FromUInt64(~0ull) + TExtended::FromUInt64(1) / TExtended::FromUInt64(2);
  EXPECT_EQ(sum, TExtended::FromUInt64(1ull << 63) * TExtended::FromUInt64(2));
  EXPECT_EQ(TExtended::FromUInt64(7) - TExtended::FromUInt64(7), TExtended());
}

TEST(ExtendedTest, SpecialOperands) {
  const TExtended zero, one = TExtended::FromUInt64(1);
  const TExtended infinity = TExtended::FromFloat(std::bit_cast<float>(0x7F800000u));
  const TExtended nan = TExtended::FromFloat(std::bit_cast<float>(0xFFC12345u));
  EXPECT_EQ(-one * zero, -zero);
  EXPECT_EQ(-one * infinity, -infinity);
  EXPECT_EQ(one / infinity, zero);
  // A quiet NaN passes through instead of raising. These checks rely on an equality in which a NaN
  // equals itself, unlike that of float.
  EXPECT_EQ(nan * one, nan);
  EXPECT_EQ(one - nan, nan);
  EXPECT_THROW(infinity * zero, EInvalidOp);
  EXPECT_THROW(infinity - infinity, EInvalidOp);
  EXPECT_THROW(zero / zero, EInvalidOp);
  EXPECT_THROW(one / zero, EZeroDivide);
  // 0x7FFE is the highest finite exponent word, since 0x7FFF marks infinities and NaNs.
  const TExtended largest = TExtended::FromBits(0x7FFE, ~0ull);
  EXPECT_THROW(largest * TExtended::FromUInt64(2), EOverflow);
  EXPECT_THROW(largest / TExtended::FromBits(0x3FFE, 1ull << 63), EOverflow); // over 1/2
}

#ifdef VK0_HAVE_X87_LONG_DOUBLE

using hardware::FromLongDouble;
using hardware::ToLongDouble;

TEST(ExtendedTest, PowersOfTenMatchTheHardware) {
  for (int n = 0; n <= 32; ++n) EXPECT_EQ(kPowersOfTen[n], FromLongDouble(hardware::kPowersOfTen[n])) << n;
}

TEST(ExtendedTest, ArithmeticMatchesTheHardware) {
  std::mt19937_64 random(20261215);
  // The top significand bit is set, so no operand is zero and a / b cannot raise EZeroDivide. A
  // spread of 200 keeps results far from the limits of the extended exponent, yet takes ToFloat
  // past both ends of the float range.
  const auto operand = [&random](int exponentSpread) {
    const std::uint16_t sign = (random() & 1) != 0 ? 0x8000 : 0;
    const int exponent = TExtended::kBias + static_cast<int>(random() % (2 * exponentSpread + 1)) - exponentSpread;
    // Mostly full significands, sometimes short ones whose products end in ties.
    std::uint64_t significand = random() | (1ull << 63);
    // The shift is at most 63, so the top bit survives and the number stays normalised.
    if ((random() & 3) == 0) significand &= ~0ull << (random() % 64);
    return TExtended::FromBits(static_cast<std::uint16_t>(sign | exponent), significand);
  };
  for (int i = 0; i < 200000; ++i) {
    const TExtended a = operand(200);
    TExtended b = operand(200);
    // Keeps b within a few binary places of a, so that their significands overlap in sums;
    // independent exponents are often more than 64 apart.
    if (i % 3 == 1) b = operand(2) * a;
    // Only the low 16 bits differ, so a - b loses at least the top 48 bits, or is zero when the
    // random bits are.
    if (i % 3 == 2) b = TExtended::FromBits(a.SignExponent(), a.Significand() ^ (random() & 0xFFFF)); // cancels
    const long double x = ToLongDouble(a), y = ToLongDouble(b);
    ASSERT_EQ(a * b, FromLongDouble(x * y)) << i;
    ASSERT_EQ(a / b, FromLongDouble(x / y)) << i;
    ASSERT_EQ(a - b, FromLongDouble(x - y)) << i;
    ASSERT_EQ(a + b, FromLongDouble(x + y)) << i;
    ASSERT_EQ(BitsOf(a.ToFloat()), BitsOf(static_cast<float>(x))) << i;
  }
}

TEST(ExtendedTest, ToFloatMatchesTheHardwareNearAndBelowTheSubnormalRange) {
  std::mt19937_64 random(7);
  for (int i = 0; i < 200000; ++i) {
    // Exponents run from -160 to -121: from below half the smallest subnormal (2^-150), through
    // the subnormals, to the first normal floats at 2^-126 and above.
    const int exponent = TExtended::kBias - 160 + static_cast<int>(random() % 40);
    std::uint64_t significand = random() | (1ull << 63);
    // Clears low bits in about half the cases, so that exact results and ties turn up, which full
    // random significands would hardly ever give.
    if ((random() & 1) != 0) significand &= ~0ull << (random() % 64);
    const TExtended a = TExtended::FromBits(static_cast<std::uint16_t>(exponent), significand);
    ASSERT_EQ(BitsOf(a.ToFloat()), BitsOf(static_cast<float>(ToLongDouble(a)))) << i;
  }
}

#endif

} // namespace
} // namespace vk0

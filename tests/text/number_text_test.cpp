/*
 * Checks the decimal text of floats and integers against fixed strings, and on builds with an x87
 * long double also against the hardware. A float row gives a bit pattern and its text, and one
 * shared checker tries both ways of getting that text: as a returned string and as characters
 * written into a caller's buffer. Signalling NaNs have no text, so they have a test of their own
 * that expects the exception from both.
 */
#include "text/number_text.h"

#include "errors/errors.h"
#include "support/hardware_float_text.h"
#include "support/test_helpers.h"
#include "text/float_text_buffer.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <string_view>

namespace vk0 {
namespace {

// Rows give bits rather than literals, so that each names exactly one float and can also reach
// negative zero, subnormals and particular NaNs.
float FloatFromBits(std::uint32_t bits) { return std::bit_cast<float>(bits); }

struct TFloatRow {
  std::uint32_t bits;
  const char* text;
};

// The text both as a string and written into a buffer, which must get the
// same characters and nothing past them.
void ExpectFloatText(const TFloatRow& row, char point = '.') {
  const float value = FloatFromBits(row.bits);
  EXPECT_EQ(FloatText(value, point), row.text) << std::hex << row.bits;
  // The eight extra bytes give a small overrun somewhere to land inside the array, where the '#'
  // check below sees it.
  char buffer[kFloatTextMaxLength + 8];
  std::memset(buffer, '#', sizeof buffer);
  const std::size_t length = WriteFloatText(value, point, buffer);
  EXPECT_EQ(std::string_view(buffer, length), row.text) << std::hex << row.bits;
  // Every byte after the reported length must still be '#', so a terminating zero would fail here
  // too.
  EXPECT_EQ(std::string_view(buffer + length, sizeof buffer - length), std::string(sizeof buffer - length, '#'))
      << std::hex << row.bits;
}

// Fifteen significant digits are kept, with trailing zeros dropped: 0x3DCCCCCD is
// 0.10000000149011611..., which ends as 0.100000001490116. The rows stand on both sides of each
// change of notation: 0.0001220703125 is fixed and 9.99999974737875E-5 is not, 999999986991104 is
// fixed and 1.12589990684262E15 is not.
TEST(NumberTextTest, FloatTextWritesFifteenDigitsFixedOrScientific) {
  const TFloatRow rows[] = {
      {0x3DCCCCCD, "0.100000001490116"},
      {0x3E99999A, "0.300000011920929"},
      {0xBF000000, "-0.5"},
      {0x3F800000, "1"},
      {0xBF800000, "-1"},
      {0x42FFFE00, "127.99609375"},
      {0x447A0000, "1000"},
      {0x3F7FFFFF, "0.999999940395355"},
      {0x3A83126F, "0.00100000004749745"},
      {0x39000000, "0.0001220703125"},
      {0x38D1B717, "9.99999974737875E-5"},
      {0x38800000, "6.103515625E-5"},
      {0x3727C5AC, "9.99999974737875E-6"},
      {0x358637BD, "9.99999997475243E-7"},
      {0x501502F9, "10000000000"},
      {0x56B5E621, "100000000376832"},
      {0x58000000, "562949953421312"},
      {0x58635FA9, "999999986991104"},
      {0x58800000, "1.12589990684262E15"},
      {0x5A0E1BCA, "1.00000002725642E16"},
      {0x7F7FFFFF, "3.40282346638529E38"},
      {0x00000001, "1.40129846432482E-45"},
      {0x80000001, "-1.40129846432482E-45"},
      {0x3CC7829E, "0.024354275316"},      // the carry runs through nines
      {0x3C3C3EB1, "0.011489556171"},      // trailing zeros removed
      {0x70FC3681, "6.24448909236116E29"}, // 18 digits, then 15: rounded twice
      {0x36C3B597, "5.83259270570125E-6"}, // the scaled product rounds to a tie
      {0x65FEB512, "1.50352655545366E23"}, // exponent estimate one too small
  };
  for (const TFloatRow& row : rows) ExpectFloatText(row);
}

// Zero loses its sign and infinity keeps it. The quiet NaNs all read the same, whatever their sign
// and payload.
TEST(NumberTextTest, FloatTextSpecialValues) {
  const TFloatRow rows[] = {
      {0x00000000, "0"},   {0x80000000, "0"},   {0x7F800000, "INF"}, {0xFF800000, "-INF"},
      {0x7FC00000, "NAN"}, {0xFFC00000, "NAN"}, {0x7FD23456, "NAN"},
  };
  for (const TFloatRow& row : rows) ExpectFloatText(row);
}

// A signalling NaN has all exponent bits set, the top fraction bit clear and some other fraction
// bit set. The two patterns are the smallest such fraction, and the largest with the sign set.
TEST(NumberTextTest, FloatTextRejectsSignallingNaN) {
  for (std::uint32_t bits : {0x7F800001u, 0xFFBFFFFFu}) {
    try {
      FloatText(FloatFromBits(bits), '.');
      ADD_FAILURE() << "no error for " << std::hex << bits;
    } catch (const EInvalidOp& error) {
      EXPECT_STREQ(error.what(), "Invalid floating point operation");
    }
    char buffer[kFloatTextMaxLength];
    EXPECT_THROW(WriteFloatText(FloatFromBits(bits), '.', buffer), EInvalidOp) << std::hex << bits;
  }
}

// The chosen character replaces the point in both notations; 1000 has no fraction and stays as it
// is.
TEST(NumberTextTest, FloatTextUsesTheDecimalPoint) {
  const TFloatRow rows[] = {
      {0x3F000000, "0,5"},
      {0x38800000, "6,103515625E-5"},
      {0x447A0000, "1000"},
      {0x42FFFE00, "127,99609375"},
  };
  for (const TFloatRow& row : rows) ExpectFloatText(row, ',');
}

TEST(IntegerTextTest, WritesPlainDecimal) {
  EXPECT_EQ(IntegerText(std::int32_t{0}), "0");
  EXPECT_EQ(IntegerText(std::int32_t{-1}), "-1");
  EXPECT_EQ(IntegerText(std::int32_t{65536}), "65536");
  // The smallest value has no positive counterpart in its own type, so code that negates first and
  // then writes digits would overflow here.
  EXPECT_EQ(IntegerText(std::numeric_limits<std::int32_t>::min()), "-2147483648");
  EXPECT_EQ(IntegerText(std::numeric_limits<std::int32_t>::max()), "2147483647");
  // This is 2^32 - 1, which would come out as -1 if it were narrowed to 32 bits on the way.
  EXPECT_EQ(IntegerText(std::int64_t{4294967295}), "4294967295");
  EXPECT_EQ(IntegerText(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
  EXPECT_EQ(IntegerText(std::int64_t{-65536}), IntegerText(std::int32_t{-65536}));
}

#ifdef VK0_HAVE_X87_LONG_DOUBLE

// The software arithmetic against the x87 unit on random bit patterns; the
// whole range is covered by tools/float_text_exhaustive.
TEST(NumberTextTest, FloatTextMatchesTheHardwareOnRandomFloats) {
#if VK0_ADDRESS_SANITIZER
  constexpr int kCount = 200'000;
#else
  constexpr int kCount = 2'000'000;
#endif
  // The seed is fixed and the standard defines this generator's sequence, so a failure comes back
  // with the same bits on every run.
  std::mt19937 random(12345);
  for (int i = 0; i < kCount; ++i) {
    const std::uint32_t bits = random();
    // Skipping them is needed, as a signalling NaN would throw and end the test.
    if ((bits & 0x7F800000) == 0x7F800000) continue; // infinities and NaNs are above
    const float value = FloatFromBits(bits);
    const std::string text = FloatText(value, '.');
    ASSERT_EQ(text, hardware::FloatText(value, '.')) << std::hex << bits;
    // Callers size their buffers by this constant, as the tests above do, so no text may be
    // longer.
    ASSERT_LE(text.size(), kFloatTextMaxLength) << std::hex << bits;
  }
}

#endif

} // namespace
} // namespace vk0

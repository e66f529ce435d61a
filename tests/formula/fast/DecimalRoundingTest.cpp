// RoundTo15Digits against what it stands for: the value that NumberToText
// writes and TryTextToNumber reads back.
#include "SeparatorScope.h"
#include "formula/fast/DecimalRounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "numeric/NumericText.h"

namespace tracelon {
namespace {

using Limits = std::numeric_limits<Extended>;

// The 80 bits that carry the value (the padding of the 16-byte type is left out).
std::string Bits(Extended v) {
  // The comparisons use this text rather than ==, which would take 0.0 and -0.0 for equal.
  unsigned char bytes[10];
  std::memcpy(bytes, &v, sizeof bytes);
  std::string hex;
  // The low byte is stored first, so counting down from byte 9 puts sign and exponent in front of
  // the mantissa: 1 prints as 3fff8000000000000000.
  for (int i = 9; i >= 0; --i) {
    static const char Digits[] = "0123456789abcdef";
    hex += Digits[bytes[i] >> 4];
    hex += Digits[bytes[i] & 15];
  }
  return hex;
}

// The exponent is biased by 16383, with the sign in bit 15, and bit 63 of the mantissa is the
// explicit integer bit. So mantissa 1 << 63 with exponent 16383 gives 1, and with 16384 gives 2.
Extended FromBits(uint64_t mantissa, uint16_t signAndExponent) {
  Extended v = 0;
  std::memcpy(&v, &mantissa, 8);
  std::memcpy(reinterpret_cast<unsigned char*>(&v) + 8, &signAndExponent, 2);
  return v;
}

// NaN when the text does not read back, as RoundTo15Digits reports it.
Extended ThroughText(Extended v) {
  Extended read = 0;
  if (!TryTextToNumber(NumberToText(v), read)) return Limits::quiet_NaN();
  return read;
}

void ExpectSameAsText(Extended v) {
  const Extended expected = ThroughText(v);
  const Extended actual = RoundTo15Digits(v);
  // A NaN compares by kind alone, since its payload and sign carry no meaning here. Any other
  // result must agree in all 80 bits.
  if (std::isnan(expected)) {
    EXPECT_TRUE(std::isnan(actual)) << "value bits " << Bits(v) << " text " << NumberToText(v);
  } else {
    EXPECT_EQ(Bits(actual), Bits(expected))
        << "value bits " << Bits(v) << " text " << NumberToText(v);
  }
}

class DecimalRoundingTest : public ::testing::TestWithParam<char> {
 private:
  // The fixture is built anew for each test and parameter, so the scope spans the whole test body.
  SeparatorScope separator_{GetParam()};
};

TEST_P(DecimalRoundingTest, ChosenValuesMatchTheTextRoundTrip) {
  // 999999999999999.5 is a tie whose upper neighbour, 1e15, has one more digit; .4 and .6 fall to
  // either side of it. Limits::max() rounds down to 1.18973149535723e4932, the last entry, and so
  // stays finite.
  const std::vector<Extended> values = {0.5L,
                                        -0.5L,
                                        1,
                                        10,
                                        0.1L,
                                        1.0L / 3,
                                        2.0L / 3,
                                        123456789012345678.0L,
                                        1e-5L,
                                        0.0001L,
                                        0.00009999999999999999L,
                                        999999999999999.5L,
                                        999999999999999.4L,
                                        999999999999999.6L,
                                        99999999999999.95L,
                                        1e15L,
                                        1e14L,
                                        3.14159265358979323846L,
                                        1234567890123455.0L,
                                        1234567890123465.0L,
                                        0.479425538604203L,
                                        1.357008100494576L,
                                        2.5e-14L,
                                        1e-13L,
                                        1e41L,
                                        9.999999999999995e41L,
                                        Limits::max(),
                                        -Limits::max(),
                                        Limits::min(),
                                        Limits::denorm_min(),
                                        -Limits::denorm_min(),
                                        Limits::min() / 3,
                                        1e-4940L,
                                        1e4931L,
                                        1.18973149535723e4932L};
  for (Extended v : values) ExpectSameAsText(v);
}

TEST_P(DecimalRoundingTest, ZeroAndValuesThatDoNotReadBack) {
  EXPECT_EQ(Bits(RoundTo15Digits(0.0L)), Bits(0.0L));
  EXPECT_EQ(Bits(RoundTo15Digits(-0.0L)), Bits(0.0L));  // "0" carries no sign
  EXPECT_TRUE(std::isnan(RoundTo15Digits(Limits::infinity())));
  EXPECT_TRUE(std::isnan(RoundTo15Digits(-Limits::infinity())));
  EXPECT_TRUE(std::isnan(RoundTo15Digits(Limits::quiet_NaN())));
}

TEST_P(DecimalRoundingTest, PowersOfTenAndTheirNeighbours) {
  // Steps of 7 from -4950 land on -36, single steps lead on to 60, and steps of 7 from there end
  // exactly on 4932.
  for (int e = -4950; e <= 4932; e += (e > -40 && e < 60) ? 1 : 7) {
    Extended p = 0;
    ASSERT_TRUE(TryTextToNumber("1E" + std::to_string(e), p)) << e;
    Extended up = p;
    Extended down = p;
    for (int i = 0; i < 4; ++i) {
      ExpectSameAsText(up);
      // The first pass takes the power itself in both signs. Later passes move up on the positive
      // side and towards zero on the negative one, where rounding may carry back to the power.
      ExpectSameAsText(-down);
      up = std::nextafter(up, Limits::infinity());
      down = std::nextafter(down, Extended(0));
    }
  }
}

// Decimals of 16 digits ending in 5 lie exactly between two 15-digit values,
// or as near to that as the extended grid allows; so do their neighbours.
TEST_P(DecimalRoundingTest, ValuesNextToRoundingBoundaries) {
  // A fixed seed repeats the same values in each run, so a failure can be reproduced.
  std::mt19937_64 random(20261221);
  for (int i = 0; i < 10000; ++i) {
    // The range holds exactly the 15-digit integers, so the "5" appended below is the 16th digit:
    // 123456789012345 with exponent -3 becomes 1234567890123455E-3.
    const uint64_t digits = 100000000000000ULL + random() % 900000000000000ULL;
    const int exponent = static_cast<int>(random() % 120) - 60;
    Extended boundary = 0;
    ASSERT_TRUE(
        TryTextToNumber(std::to_string(digits) + "5E" + std::to_string(exponent), boundary));
    ExpectSameAsText(boundary);
    ExpectSameAsText(std::nextafter(boundary, Extended(0)));
    ExpectSameAsText(std::nextafter(boundary, Limits::infinity()));
    ExpectSameAsText(-boundary);
  }
}

TEST_P(DecimalRoundingTest, RandomBitPatterns) {
  std::mt19937_64 random(7);
  for (int i = 0; i < 25000; ++i) {
    // With a nonzero exponent the integer bit must be set, or the pattern is no valid number.
    const uint64_t mantissa = random() | (uint64_t{1} << 63);
    // Mostly the magnitudes a formula meets, some from the whole range.
    const uint16_t exponent = (i % 4 == 0) ? static_cast<uint16_t>(random() % 0x7fff)
                                           : static_cast<uint16_t>(16383 - 70 + random() % 220);
    const uint16_t sign = (random() & 1) ? 0x8000 : 0;
    ExpectSameAsText(FromBits(mantissa, exponent | sign));
  }
  for (int i = 0; i < 2000; ++i) {  // denormals
    // The random shift spreads the magnitudes; a shift of 63 leaves only zero or the smallest
    // denormal.
    ExpectSameAsText(FromBits(random() >> (random() % 64), 0));
  }
}

INSTANTIATE_TEST_SUITE_P(BothSeparators, DecimalRoundingTest, ::testing::Values(',', '.'));

// An approximation decides only when every value within its error rounds alike.
TEST(TryRoundTo15DigitsTest, DecidesOnlyWhenTheWholeIntervalRoundsAlike) {
  std::mt19937_64 random(11);
  int decided = 0;
  for (int i = 0; i < 200000; ++i) {
    const Extended v = FromBits(random() | (uint64_t{1} << 63),
                                static_cast<uint16_t>(16383 - 50 + random() % 190));
    // The relative error lies between 2^-63 and 2^-50. As v is positive, the absolute error below
    // is positive too.
    const Extended relative = std::ldexp(Extended(1), -static_cast<int>(50 + random() % 14));
    const Extended error = v * relative;
    Extended rounded = 0;
    if (!TryRoundTo15Digits(v, error, rounded)) continue;
    ++decided;
    // Rounding never reverses order, so when both ends give the same result, so does everything
    // between them.
    for (Extended probe : {v - error, v, v + error}) {
      ASSERT_EQ(Bits(rounded), Bits(RoundTo15Digits(probe)))
          << "value " << Bits(v) << " error " << static_cast<double>(error);
    }
  }
  // Without this count, a function that always refused would pass.
  EXPECT_GT(decided, 100000);  // most approximations this close are decided
}

TEST(TryRoundTo15DigitsTest, RefusesBoundariesZeroAndOtherMagnitudes) {
  struct Case {
    Extended value;
    Extended error;
  };
  // A refusal need not mean that the results differ: 1e14 - 0.001 and 1e14 + 0.001 both round to
  // 1e14, yet the second case must be refused. 1e-20 and 1e50 are refused for their size even with
  // no error, and 2 for its negative error.
  const Case cases[] = {
      {1.234567890123455L, 1e-18L},  // the interval holds the boundary
      {1e14L, 1e-3L},                // reaches below 1e14, where digits are finer
      {0, 0},
      {1e-20L, 0},
      {1e50L, 0},
      {Limits::infinity(), 0},
      {Limits::quiet_NaN(), 0},
      {2, -1},
  };
  for (const Case& c : cases) {
    // 42 is a marker that shows a refusal leaves the output untouched.
    Extended rounded = 42;
    EXPECT_FALSE(TryRoundTo15Digits(c.value, c.error, rounded)) << static_cast<double>(c.value);
    EXPECT_EQ(rounded, 42);
  }
}

}  // namespace
}  // namespace tracelon

// Short decimals against the text round trip they stand for: the digits
// NumberToText writes, and the value TryTextToNumber reads back from them.
#include "SeparatorScope.h"
#include "formula/fast/ShortDecimal.h"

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

bool SameBits(Extended a, Extended b) { return std::memcmp(&a, &b, 10) == 0; }

// The value a decimal's text reads back as.
Extended ReadBack(const ShortDecimal& d) {
  Extended v = 0;
  const std::string text = std::to_string(d.digits) + "E" + std::to_string(d.exponent);
  EXPECT_TRUE(TryTextToNumber(text, v)) << text;
  return v;
}

// Where the rounding is decided, from the value's two doubles or from its
// stored bits, its decimal reads back as the text round trip of the value
// does; true when both ways decided it.
bool ExpectRoundsAsText(Extended v) {
  bool decided = true;
  for (const bool stored : {false, true}) {
    ShortDecimal d;
    if (!(stored ? TryShortDecimalOfStored(v, d) : TryShortDecimal(v, 0, 0, d))) {
      decided = false;
      continue;
    }
    EXPECT_LT(std::llabs(d.digits), 1000000000000000LL);
    Extended read = 0;
    EXPECT_TRUE(TryTextToNumber(NumberToText(v), read));
    EXPECT_TRUE(SameBits(ReadBack(d), read)) << NumberToText(v) << " as " << d.digits << "E"
                                             << d.exponent << (stored ? " from its bits" : "");
  }
  return decided;
}

class ShortDecimalTest : public ::testing::Test {
 private:
  SeparatorScope separator_{'.'};
};

TEST_F(ShortDecimalTest, ChosenValuesRoundAsTheText) {
  struct Case {
    Extended value;
    int64_t digits;
    int32_t exponent;
  };
  const std::vector<Case> cases = {
      {1, 100000000000000, -14},
      {-9.999L, -999900000000000, -14},
      {0.1L, 100000000000000, -15},
      {1.0L / 3, 333333333333333, -15},
      {2.0L / 3, 666666666666667, -15},
      {999999999999999.4L, 999999999999999, 0},
      {999999999999999.6L, 100000000000000, 1},  // carried into the next decade
      {99999999999999.96L, 100000000000000, 0},  // up from the decade's finer step
      {123456789012345678.0L, 123456789012346, 3},
      {1 - 0x1p-60L, 100000000000000, -14},  // just below a power of two
      {2 - 0x1p-62L, 200000000000000, -14},
      {6e-14L, 600000000000000, -28},
      {1e26L, 100000000000000, 12},
  };
  for (const Case& c : cases) {
    ShortDecimal d;
    ASSERT_TRUE(TryShortDecimal(c.value, 0, 0, d)) << NumberToText(c.value);
    EXPECT_EQ(d.digits, c.digits) << NumberToText(c.value);
    EXPECT_EQ(d.exponent, c.exponent) << NumberToText(c.value);
    ExpectRoundsAsText(c.value);
  }
}

TEST_F(ShortDecimalTest, UndecidedWhereTheCaseIsNotCheap) {
  ShortDecimal d;
  // Exactly halfway: the text rounds to even, which is left to it.
  EXPECT_FALSE(TryShortDecimal(1234567890123455.0L, 0, 0, d));
  EXPECT_FALSE(TryShortDecimal(1234567890123465.0L, 0, 0, d));
  // Beyond the magnitudes taken, and values that are no numbers.
  EXPECT_FALSE(TryShortDecimal(1e-14L, 0, 0, d));
  EXPECT_FALSE(TryShortDecimal(1e28L, 0, 0, d));
  EXPECT_FALSE(TryShortDecimal(1e-4000L, 0, 0, d));  // below the doubles, not zero
  EXPECT_FALSE(TryShortDecimal(std::numeric_limits<Extended>::infinity(), 0, 0, d));
  EXPECT_FALSE(TryShortDecimal(std::numeric_limits<Extended>::quiet_NaN(), 0, 0, d));
  // An error that reaches the boundary, and an approximate zero.
  EXPECT_TRUE(TryShortDecimal(0.1234567890123449L, 1e-20, 0, d));
  EXPECT_FALSE(TryShortDecimal(0.1234567890123449L, 1e-15, 0, d));
  EXPECT_FALSE(TryShortDecimal(1e14L, 1e-3, 0, d));  // the finer step just below
  EXPECT_FALSE(TryShortDecimal(0.0L, 1e-30, 0, d));
  ASSERT_TRUE(TryShortDecimal(0.0L, 0, 0, d));
  EXPECT_EQ(d.digits, 0);
  ASSERT_TRUE(TryShortDecimal(-0.0L, 0, 0, d));
  EXPECT_EQ(d.digits, 0);
  // From the bits: ties, magnitudes beyond, no numbers; both zeros.
  for (const Extended v :
       {1234567890123455.0L, 1e-14L, 1e28L, 1e-4000L, std::numeric_limits<Extended>::infinity(),
        std::numeric_limits<Extended>::quiet_NaN()}) {
    EXPECT_FALSE(TryShortDecimalOfStored(v, d)) << static_cast<double>(v);
  }
  for (const Extended zero : {0.0L, -0.0L}) {
    d = {1, 1};
    ASSERT_TRUE(TryShortDecimalOfStored(zero, d));
    EXPECT_EQ(d.digits, 0);
    EXPECT_EQ(d.exponent, 0);
  }
}

TEST_F(ShortDecimalTest, ShiftMovesTheExponentOnly) {
  ShortDecimal d;
  ASSERT_TRUE(TryShortDecimal(2.5L, 0, -7, d));
  EXPECT_EQ(d.digits, 250000000000000);
  EXPECT_EQ(d.exponent, -21);
}

// Random values over the whole range taken, and values next to the 15-digit
// rounding boundaries: every decided case agrees with the text, and all but a
// few are decided.
TEST_F(ShortDecimalTest, RandomValuesRoundAsTheText) {
  std::mt19937_64 random(20261222);
  int decided = 0;
  // Next to a boundary below 1e14, where the power of ten is exact: all but
  // exact ties are decided from the value's two doubles.
  int near = 0;
  int nearDecided = 0;
  constexpr int Count = 20000;
  for (int i = 0; i < Count; ++i) {
    const Extended magnitude =
        std::pow(10.0L, static_cast<Extended>(random() % 39900) / 1000 - 13) *
        (1 + static_cast<Extended>(random() % 1000000) * 1e-9L);
    decided += ExpectRoundsAsText(random() % 2 ? magnitude : -magnitude);
    // A 16-digit decimal ending in 5, and its extended neighbours.
    const ShortDecimal boundary{
        static_cast<int64_t>(1000000000000000 + random() % 9000000000000000 / 10 * 10 + 5),
        static_cast<int32_t>(random() % 30) - 28};
    Extended neighbour = ReadBack(boundary);
    for (int step = 0; step < 3; ++step) {
      ExpectRoundsAsText(neighbour);
      ShortDecimal d;
      const bool below = neighbour < 1e14L;
      near += below;
      nearDecided += below && TryShortDecimal(neighbour, 0, 0, d);
      neighbour = std::nextafter(neighbour, std::numeric_limits<Extended>::infinity());
    }
  }
  EXPECT_GT(decided, Count * 99 / 100);
  EXPECT_GT(nearDecided, near * 99 / 100);
}

TEST_F(ShortDecimalTest, DoublePairsRoundAsTheirSum) {
  std::mt19937_64 random(7);
  for (int i = 0; i < 20000; ++i) {
    const double high =
        std::ldexp(static_cast<double>(random() >> 11), -50 + static_cast<int>(random() % 60));
    // low within half an ulp of high, either sign; a power of two too.
    const double top = random() % 8 == 0 ? std::ldexp(1.0, std::ilogb(high)) : high;
    const double ulp = std::ldexp(1.0, std::ilogb(top) - 52);
    const double low = ulp * (static_cast<double>(random() % 2001) / 2000 - 0.5);
    ShortDecimal fromPair;
    const bool decided = TryShortDecimal(top, low, 0, 0, fromPair);
    ShortDecimal fromExtended;
    const Extended sum = static_cast<Extended>(top) + low;
    // The pair's digits of low beyond the extended mantissa are cut off,
    // which may leave a case undecided, never decide it otherwise.
    if (decided && TryShortDecimal(sum, 0, 0, fromExtended)) {
      EXPECT_EQ(fromPair.digits, fromExtended.digits) << NumberToText(sum);
      EXPECT_EQ(fromPair.exponent, fromExtended.exponent) << NumberToText(sum);
    }
  }
}

TEST_F(ShortDecimalTest, ExtendedValueIsTheTextsReadBack) {
  std::mt19937_64 random(11);
  for (int i = 0; i < 20000; ++i) {
    const ShortDecimal d{
        static_cast<int64_t>(random() % 1000000000000000) * (random() % 2 ? 1 : -1),
        static_cast<int32_t>(random() % 55) - 27};
    Extended v = 0;
    ASSERT_TRUE(TryExtendedOf(d, v));
    EXPECT_TRUE(SameBits(v, d.digits == 0 ? 0.0L : ReadBack(d))) << d.digits << "E" << d.exponent;
  }
  Extended v = 0;
  EXPECT_FALSE(TryExtendedOf({1, 28}, v));
  EXPECT_FALSE(TryExtendedOf({1, -28}, v));
}

TEST_F(ShortDecimalTest, TrailingZerosMoveIntoTheExponent) {
  struct Case {
    ShortDecimal in;
    ShortDecimal out;
  };
  const std::vector<Case> cases = {
      {{999900000000000, -14}, {9999, -3}},
      {{-120, 0}, {-12, 1}},
      {{100000000000000, -14}, {1, 0}},
      {{123456789012345, 2}, {123456789012345, 2}},
      {{0, 5}, {0, 5}},
      {{2000, -3}, {2, 0}},
      {{500000000000000, 1}, {5, 15}},
      {{640, 0}, {64, 1}},
  };
  for (const Case& c : cases) {
    const ShortDecimal out = WithoutTrailingZeros(c.in);
    EXPECT_EQ(out.digits, c.out.digits) << c.in.digits;
    EXPECT_EQ(out.exponent, c.out.exponent) << c.in.digits;
  }
}

}  // namespace
}  // namespace tracelon

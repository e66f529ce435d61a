// The shortcuts of the compiled maths give, to the bit, the 15-digit rounding
// of the checked routines' results.
#include "formula/fast/CompiledMaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "formula/fast/DecimalRounding.h"
#include "numeric/Failures.h"
#include "numeric/Maths.h"

namespace tracelon {
namespace {

// An 80-bit extended holds its value in ten bytes, and the padding after them may differ between
// equal values. Unlike ==, this tells 0 from -0 and finds a NaN equal to itself.
bool SameBits(Extended a, Extended b) { return std::memcmp(&a, &b, 10) == 0; }

// Arguments where the shortcuts are most likely to go wrong: a plotting
// sweep, every magnitude, multiples of pi/64 (the table's points) and pi/2
// (the zeros) with small offsets, the ends of the range, integers.
std::vector<Extended> Arguments() {
  std::vector<Extended> values;
  for (int i = 0; i <= 20000; ++i) values.push_back(RoundTo15Digits(-10 + i * 0.001L));
  // The fixed seed gives the same arguments on each run, so a failure can be repeated.
  std::mt19937_64 random(3);
  // Dividing by 2^64 is exact in a 64-bit mantissa, so the result lies in [0, 1); the callers
  // subtract 0.5 to get both signs.
  auto uniform = [&] { return static_cast<Extended>(random()) / 18446744073709551616.0L; };
  for (int i = 0; i < 20000; ++i) {
    values.push_back(std::ldexp(uniform() - 0.5L, static_cast<int>(random() % 90) - 60));
  }
  const Extended pi = 3.14159265358979323846264338327950288L;
  for (int j = -3000; j <= 3000; ++j) {
    for (int e : {-60, -40, -30, -20, -12}) {
      const Extended offset = std::ldexp(uniform() - 0.5L, e);
      // Once with all its bits and once as a 15-digit number; j = 32 lands next to pi/2.
      values.push_back(j * pi / 64 + offset);
      values.push_back(RoundTo15Digits(j * pi / 64 + offset));
    }
  }
  for (Extended v : {524288.0L, 524287.9L, 524288.1L, -524288.0L, 1e6L, 1e18L, 1e30L, 0.0L, 1e-300L,
                     3.14159265358979L, 1.5707963267949L, 7.854L}) {
    values.push_back(v);
  }
  for (int i = -200; i <= 200; ++i) values.push_back(i);
  return values;
}

TEST(CompiledMathsTest, SineAndCosineRoundAsTheRoutines) {
  for (Extended v : Arguments()) {
    ASSERT_TRUE(SameBits(RoundedSin(v), RoundTo15Digits(Sin(v)))) << static_cast<double>(v);
    ASSERT_TRUE(SameBits(RoundedCos(v), RoundTo15Digits(Cos(v)))) << static_cast<double>(v);
  }
}

TEST(CompiledMathsTest, ExponentialRoundsAsTheRoutine) {
  std::vector<Extended> values = Arguments();
  // e^11356.5 still fits an extended and e^11357 overflows; 709.78 and 710 lie on either side of
  // the same limit for a double.
  for (Extended v : {11356.0L, 11356.5L, 11357.0L, -11355.0L, -11400.0L, -11450.0L, -20000.0L,
                     709.78L, 710.0L, -745.0L, 1e-20L}) {
    values.push_back(v);
  }
  for (Extended v : values) {
    Extended expected = 0;
    std::string expectedFailure;
    try {
      expected = RoundTo15Digits(Exp(v));
    } catch (const Exception& failure) {
      expectedFailure = failure.ClassName();
    }
    Extended actual = 0;
    std::string actualFailure;
    try {
      actual = RoundedExp(v);
    } catch (const Exception& failure) {
      actualFailure = failure.ClassName();
    }
    // An empty name means the call returned. After a failure on both sides both values are still
    // 0, so the bit comparison below holds.
    ASSERT_EQ(actualFailure, expectedFailure) << static_cast<double>(v);
    ASSERT_TRUE(SameBits(actual, expected)) << static_cast<double>(v);
  }
}

TEST(CompiledMathsTest, LogarithmRoundsAsTheRoutine) {
  std::vector<Extended> values;
  for (Extended v : Arguments()) {
    // Zero, negative and smaller arguments are dropped, so nothing is checked for them here; 1e-10
    // itself stays.
    if (v >= 1e-10L) values.push_back(v);
  }
  for (Extended v : {1.0L, 1.0000000000000001L, 0.99999999999999999L, 2.0L, 0.5L, 1e-10L, 1e4000L,
                     1.18973149535723e4932L, 11.0L, 1e100L}) {
    values.push_back(v);
  }
  std::mt19937_64 random(5);
  for (int i = 0; i < 20000; ++i) {  // near 1, where the logarithm is small
    // The offset is at most 1000000 / 2^20, about 0.954, so the argument stays positive.
    values.push_back(1 + std::ldexp(static_cast<Extended>(random() % 2000000) - 1000000,
                                    -static_cast<int>(20 + random() % 40)));
  }
  for (Extended v : values) {
    ASSERT_TRUE(SameBits(RoundedLn(v), RoundTo15Digits(Ln(v)))) << static_cast<double>(v);
  }
}

}  // namespace
}  // namespace tracelon

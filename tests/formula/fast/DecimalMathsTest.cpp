// The double-double maths of short decimals: where it decides the digits,
// they are those of the checked routine's result for the value the
// decimal's text reads back as.
#include "formula/fast/DecimalMaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "formula/fast/CompiledDecimals.h"
#include "formula/fast/DecimalRounding.h"
#include "formula/fast/ShortDecimal.h"
#include "numeric/Maths.h"
#include "numeric/NumericText.h"

namespace tracelon {
namespace {

using decimal_maths::DoubleDouble;

bool SameBits(Extended a, Extended b) { return std::memcmp(&a, &b, 10) == 0; }

using Function = CompiledOpCode;

Extended Routine(Function f, Extended v) {
  switch (f) {
    case Function::Sin:
      return Sin(v);
    case Function::Cos:
      return Cos(v);
    case Function::Exp:
      return Exp(v);
    case Function::Ln:
      return Ln(v);
    default:
      return 0;
  }
}

// Decimals where the maths is most likely to go wrong: a plotting sweep,
// every magnitude with few and with many digits, the table's points and the
// zeros of sine and cosine with small offsets, integers, and numbers near 1.
std::vector<ShortDecimal> Arguments() {
  std::vector<Extended> values;
  for (int i = 0; i <= 20000; ++i) values.push_back(-10 + i * 0.001L);
  std::mt19937_64 random(3);
  auto uniform = [&] { return static_cast<Extended>(random()) / 18446744073709551616.0L; };
  for (int i = 0; i < 20000; ++i) {
    values.push_back(std::ldexp(uniform() - 0.5L, static_cast<int>(random() % 70) - 40));
    values.push_back(std::round(std::ldexp(uniform() - 0.5L, static_cast<int>(random() % 30))) /
                     1000);
  }
  const Extended pi = 3.14159265358979323846264338327950288L;
  for (int j = -3000; j <= 3000; ++j) {
    for (int e : {-48, -40, -30, -20, -12})
      values.push_back(j * pi / 64 + std::ldexp(uniform() - 0.5L, e));
  }
  for (int i = 0; i < 20000; ++i) {
    values.push_back(1 + std::ldexp(static_cast<Extended>(random() % 2000000) - 1000000,
                                    -static_cast<int>(20 + random() % 30)));
  }
  for (int i = -200; i <= 200; ++i) values.push_back(i);
  for (Extended v : {524288.0L, 524287.9L, -524288.0L, 100.0L, -100.0L, 62.0L, 1e-10L, 11.0L}) {
    values.push_back(v);
  }
  std::vector<ShortDecimal> decimals;
  for (Extended v : values) {
    ShortDecimal d;
    Extended back = 0;
    if (TryShortDecimal(v, 0, 0, d) && TryExtendedOf(d, back)) decimals.push_back(d);
  }
  return decimals;
}

// Each function in each set of lanes the processor has.
class DecimalMathsTest : public ::testing::TestWithParam<std::tuple<Function, LaneSet>> {
 protected:
  void SetUp() override {
    if (!ProcessorHas(Lanes())) GTEST_SKIP() << "the processor lacks these lanes";
  }
  static Function F() { return std::get<0>(GetParam()); }
  static LaneSet Lanes() { return std::get<1>(GetParam()); }
};

// The arguments as many at a time as are taken, each in a different lane, so
// that a lane that took another's table entry, bound or rounding shows.
TEST_P(DecimalMathsTest, RoundsAsTheRoutine) {
  const Function f = F();
  std::vector<ShortDecimal> arguments;
  for (const ShortDecimal& d : Arguments()) {
    Extended v = 0;
    ASSERT_TRUE(TryExtendedOf(d, v));
    if (f == Function::Ln && v < 1e-10L) continue;
    if (f == Function::Exp && std::fabs(v) > 11000) continue;
    arguments.push_back(d);
  }
  // Mixed: neighbours from far apart in the list.
  std::shuffle(arguments.begin(), arguments.end(), std::mt19937_64(5));
  while (arguments.size() % decimal_maths::Width != 0) arguments.push_back({1, 0});
  int decided = 0;
  for (std::size_t start = 0; start < arguments.size(); start += decimal_maths::MostLanes) {
    const int count =
        static_cast<int>(std::min<std::size_t>(arguments.size() - start, decimal_maths::MostLanes));
    ShortDecimal r[decimal_maths::MostLanes];
    bool taken[decimal_maths::MostLanes];
    decimal_maths::TryRoundedFunctions(Lanes(), f, &arguments[start], count, r, taken);
    for (int i = 0; i < count; ++i) {
      if (!taken[i]) continue;
      ++decided;
      const ShortDecimal& d = arguments[start + i];
      Extended v = 0;
      ASSERT_TRUE(TryExtendedOf(d, v));
      Extended got = 0;
      ASSERT_TRUE(TryExtendedOf(r[i], got)) << d.digits << "E" << d.exponent;
      const Extended expected = RoundTo15Digits(Routine(f, v));
      ASSERT_TRUE(SameBits(got, expected))
          << d.digits << "E" << d.exponent << ": " << r[i].digits << "E" << r[i].exponent
          << " against " << static_cast<double>(expected);
    }
  }
  EXPECT_GT(decided, static_cast<int>(arguments.size() / 2));
}

// Over a plotting sweep (x = 0,001 ... 10 for the logarithm) all but a few
// points are decided here.
TEST_P(DecimalMathsTest, DecidesMostPointsOfASweep) {
  int decided = 0;
  constexpr int Width = decimal_maths::Width;
  for (int i = 1; i <= 10000; i += Width) {
    ShortDecimal d[Width];
    for (int j = 0; j < Width; ++j) {
      d[j] = {F() == Function::Ln ? i + j : i + j - 5000, -3};
    }
    ShortDecimal r[Width];
    bool taken[Width];
    decimal_maths::TryRoundedFunctions(Lanes(), F(), d, Width, r, taken);
    for (int j = 0; j < Width && i + j <= 10000; ++j) decided += taken[j];
  }
  EXPECT_GT(decided, 9900);
}

INSTANTIATE_TEST_SUITE_P(Functions, DecimalMathsTest,
                         ::testing::Combine(::testing::Values(Function::Sin, Function::Cos,
                                                              Function::Exp, Function::Ln),
                                            ::testing::Values(LaneSet::Avx2, LaneSet::Avx512)));

// Products and quotients of decimals with few and many digits, over a wide
// range of exponents, as many at a time as are taken: where decided, the
// digits of the extended product or quotient of the values the texts read
// back as.
TEST(DecimalArithmeticTest, RoundsAsTheExtendedOperation) {
  if (!ProcessorLanes()) GTEST_SKIP() << "no AVX2 or fused multiply-add on this processor";
  struct Operation {
    const char* name;
    void (*lanes)(LaneSet, const ShortDecimal*, const ShortDecimal*, int, ShortDecimal*, bool*);
    Extended (*extended)(Extended, Extended);
  };
  const Operation operations[] = {
      {"*", decimal_maths::TryProducts, [](Extended a, Extended b) { return a * b; }},
      {"/", decimal_maths::TryQuotients, [](Extended a, Extended b) { return a / b; }},
  };
  std::vector<ShortDecimal> values = Arguments();
  for (int i = 1; i <= 2000; ++i) values.push_back({i, -3});  // a plot's x and 1 + x^2
  std::shuffle(values.begin(), values.end(), std::mt19937_64(11));
  const int count = decimal_maths::MostLanes;
  for (const Operation& operation : operations) {
    for (const LaneSet set : {LaneSet::Avx2, LaneSet::Avx512}) {
      if (!ProcessorHas(set)) continue;
      int decided = 0;
      int compared = 0;
      for (std::size_t start = 0; start + 2 * count <= values.size(); start += 2 * count) {
        const ShortDecimal* a = &values[start];
        const ShortDecimal* b = &values[start + count];
        ShortDecimal r[decimal_maths::MostLanes];
        bool taken[decimal_maths::MostLanes];
        operation.lanes(set, a, b, count, r, taken);
        for (int i = 0; i < count; ++i) {
          Extended left = 0;
          Extended right = 0;
          ASSERT_TRUE(TryExtendedOf(a[i], left) && TryExtendedOf(b[i], right));
          if (right == 0) continue;
          ++compared;
          if (!taken[i]) continue;
          ++decided;
          // Read back from its text: the exponent may lie beyond the exact
          // powers.
          Extended got = 0;
          ASSERT_TRUE(TryTextToNumber(
              std::to_string(r[i].digits) + "E" + std::to_string(r[i].exponent), got));
          const Extended expected = RoundTo15Digits(operation.extended(left, right));
          ASSERT_TRUE(SameBits(got, expected))
              << a[i].digits << "E" << a[i].exponent << " " << operation.name << " " << b[i].digits
              << "E" << b[i].exponent << ": " << r[i].digits << "E" << r[i].exponent << " against "
              << static_cast<double>(expected);
        }
      }
      EXPECT_GT(decided * 10, compared * 9) << operation.name;
    }
  }
}

// The lanes divide where the rewriting does: by a divisor of at least 1e-10
// in magnitude, to a quotient within the exponents taken.
TEST(DecimalArithmeticTest, DividesWhereTheRewritingDoes) {
  struct Case {
    ShortDecimal a;
    ShortDecimal b;
    bool divides;
  };
  const Case cases[] = {
      // Divisors at 1e-10, and on either side of it.
      {{3, 0}, {1, -10}, true},
      {{3, 0}, {-1, -10}, true},
      {{3, 0}, {999999, -16}, false},
      {{3, 0}, {1, -11}, false},
      {{3, 0}, {123456789012345, -24}, true},
      {{3, 0}, {123456789012345, -25}, false},
      {{3, 0}, {0, 0}, false},
      // Quotients at 10^60 and 10^-60, and beyond.
      {{3, 50}, {1, -10}, true},
      {{7, 51}, {1, -10}, false},
      {{7, -30}, {1, 30}, true},
      {{7, -40}, {1, 21}, false},
  };
  for (const LaneSet set : {LaneSet::Avx2, LaneSet::Avx512}) {
    if (!ProcessorHas(set)) continue;
    for (const Case& c : cases) {
      ShortDecimal a[decimal_maths::Width];
      ShortDecimal b[decimal_maths::Width];
      std::fill(a, a + decimal_maths::Width, c.a);
      std::fill(b, b + decimal_maths::Width, c.b);
      ShortDecimal r[decimal_maths::Width];
      bool taken[decimal_maths::Width];
      decimal_maths::TryQuotients(set, a, b, decimal_maths::Width, r, taken);
      EXPECT_EQ(taken[3], c.divides)
          << c.a.digits << "E" << c.a.exponent << " / " << c.b.digits << "E" << c.b.exponent;
    }
  }
}

// The zeros at the end of the digits, taken in lanes, as one decimal at a
// time takes them: digits of every length with every count of zeros, signs
// and zero.
TEST(DecimalTrimTest, TakesTheZerosAsEachDecimalAlone) {
  std::mt19937_64 random(3);
  for (const LaneSet set : {LaneSet::Avx2, LaneSet::Avx512}) {
    if (!ProcessorHas(set)) continue;
    for (int round = 0; round < 200; ++round) {
      ShortDecimal d[decimal_maths::MostLanes];
      ShortDecimal expected[decimal_maths::MostLanes];
      for (int i = 0; i < decimal_maths::MostLanes; ++i) {
        const int length = 1 + static_cast<int>(random() % 15);
        const int zeros = static_cast<int>(random() % length);
        int64_t digits = static_cast<int64_t>(random() % short_decimal::IntegerPowers[length]);
        digits = digits / static_cast<int64_t>(short_decimal::IntegerPowers[zeros]) *
                 static_cast<int64_t>(short_decimal::IntegerPowers[zeros]);
        if (random() % 2) digits = -digits;
        if (random() % 50 == 0) digits = 0;
        d[i] = {digits, static_cast<int32_t>(random() % 61) - 30};
        expected[i] = WithoutTrailingZeros(d[i]);
      }
      decimal_maths::TrimDecimals(set, d, decimal_maths::MostLanes);
      for (int i = 0; i < decimal_maths::MostLanes; ++i) {
        ASSERT_EQ(d[i].digits, expected[i].digits) << i;
        ASSERT_EQ(d[i].exponent, expected[i].exponent) << i;
      }
    }
  }
}

// Sums of two in lanes: where decided, exactly the sum of the decimals, in
// at most 15 digits, and not a cancelling one (the rewriting's extended sum
// strays from those); sums of a plot's x and a constant are decided.
TEST(DecimalSumTest, DecidesExactSumsThatDoNotCancel) {
  using Wide = __int128;
  std::mt19937_64 random(9);
  auto decimal = [&] {
    const int length = 1 + static_cast<int>(random() % 15);
    int64_t digits = static_cast<int64_t>(random() % short_decimal::IntegerPowers[length]);
    if (random() % 2) digits = -digits;
    return ShortDecimal{digits, static_cast<int32_t>(random() % 41) - 20};
  };
  // The value in units of 10^lowest, lowest at most its exponent and 15
  // below it, as for the sums decided.
  auto units = [](const ShortDecimal& d, int32_t lowest) {
    Wide v = d.digits;
    for (int e = d.exponent; e > lowest; --e) v *= 10;
    return v;
  };
  for (const LaneSet set : {LaneSet::Avx2, LaneSet::Avx512}) {
    if (!ProcessorHas(set)) continue;
    int decided = 0;
    int plotted = 0;
    for (int round = 0; round < 400; ++round) {
      constexpr int Count = decimal_maths::MostLanes;
      ShortDecimal a[Count];
      ShortDecimal b[Count];
      for (int i = 0; i < Count; ++i) {
        a[i] = decimal();
        b[i] = decimal();
        if (round % 4 == 0) {
          a[i] = {static_cast<int64_t>(random() % 20001) - 10000, -3};  // x
          b[i] = {static_cast<int64_t>(random() % 20) + 1, 0};          // a constant
        }
        if (round % 8 == 1) b[i] = {-a[i].digits, a[i].exponent};  // cancelling
      }
      const bool minusA = round % 3 == 1;
      const bool minusB = round % 5 == 2;
      ShortDecimal r[Count];
      bool taken[Count];
      decimal_maths::TrySums(set, a, b, minusA, minusB, Count, r, taken);
      for (int i = 0; i < Count; ++i) {
        if (!taken[i]) continue;
        ++decided;
        plotted += round % 4 == 0;
        const int32_t lowest = std::min(a[i].exponent, b[i].exponent);
        ASSERT_LE(std::max(a[i].exponent, b[i].exponent) - lowest, 15);
        ASSERT_GE(r[i].exponent, lowest);
        const Wide left = minusA ? -units(a[i], lowest) : units(a[i], lowest);
        const Wide right = minusB ? -units(b[i], lowest) : units(b[i], lowest);
        const Wide sum = left + right;
        ASSERT_LT(std::llabs(r[i].digits), 1000000000000000LL);
        ASSERT_TRUE(units(r[i], lowest) == sum) << a[i].digits << "E" << a[i].exponent << " and "
                                                << b[i].digits << "E" << b[i].exponent;
        const Wide magnitudes = (left < 0 ? -left : left) + (right < 0 ? -right : right);
        ASSERT_TRUE(magnitudes <= 128 * (sum < 0 ? -sum : sum));
      }
    }
    // All but x = 0 and the few that cancel.
    EXPECT_GT(plotted, 99 * decimal_maths::MostLanes) << "x and a constant";
    EXPECT_GT(decided, 150 * decimal_maths::MostLanes);
  }
}

// The powers of ten: the top 53 bits rounded, the rest within 2^-100.
TEST(DecimalMathsPowersTest, AreTheNearestDoublesAndTheirRest) {
  for (int q = -decimal_maths::PowerRange; q <= decimal_maths::PowerRange; ++q) {
    const DoubleDouble& p = decimal_maths::Powers.entries[q + decimal_maths::PowerRange];
    char text[16];
    std::snprintf(text, sizeof text, "1e%d", q);
    EXPECT_EQ(p.high, std::strtod(text, nullptr)) << q;
    EXPECT_LE(std::fabs(p.low), std::ldexp(std::fabs(p.high), -53)) << q;
    const Extended sum = static_cast<Extended>(p.high) + p.low;
    const Extended exact = std::strtold(text, nullptr);
    EXPECT_LE(std::fabs(sum - exact), std::ldexp(std::fabs(exact), -63)) << q;
  }
}

}  // namespace
}  // namespace tracelon

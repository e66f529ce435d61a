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

#include "formula/FormulaFunctions.h"
#include "formula/fast/CompiledDecimals.h"
#include "formula/fast/DecimalRounding.h"
#include "formula/fast/ShortDecimal.h"
#include "numeric/Failures.h"
#include "numeric/Maths.h"
#include "numeric/NumericText.h"

namespace tracelon {
namespace {

using decimal_maths::DecimalAt;
using decimal_maths::DecimalColumn;
using decimal_maths::DoubleDouble;
using decimal_maths::MostLanes;
using decimal_maths::PutDecimal;

bool SameBits(Extended a, Extended b) { return std::memcmp(&a, &b, 10) == 0; }

// The decimals d[0 ... count) in a column, the rest of it {1, 0}.
DecimalColumn ColumnOf(const ShortDecimal* d, int count) {
  DecimalColumn column;
  for (int i = 0; i < MostLanes; ++i) PutDecimal(column, i, i < count ? d[i] : ShortDecimal{1, 0});
  return column;
}

bool Taken(uint64_t mask, int i) { return (mask >> i) & 1; }

std::string TextOf(const ShortDecimal& d) {
  return std::to_string(d.digits) + "E" + std::to_string(d.exponent);
}

// Whether the decimal's text reads back as expected, bit for bit: from its
// text, as its exponent may lie beyond the exact powers.
::testing::AssertionResult ReadsBackAs(const ShortDecimal& d, Extended expected) {
  Extended got = 0;
  if (!TryTextToNumber(TextOf(d), got)) return ::testing::AssertionFailure() << TextOf(d);
  if (!SameBits(got, expected)) {
    return ::testing::AssertionFailure()
           << TextOf(d) << " against " << static_cast<double>(expected);
  }
  return ::testing::AssertionSuccess();
}

const LaneSet LaneSets[] = {LaneSet::Avx2, LaneSet::Avx512};

using Function = CompiledOpCode;

// The function as the rewriting applies it; false where it refuses the
// argument.
bool Routine(Function f, Extended v, Extended& value) {
  return ApplyFormulaFunction(FunctionOf(f), v, value);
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
  // The whole range of the decimals' arguments, up to 10^42: every binary
  // exponent of the reduction's windows, near 2^63 (from where sine and
  // cosine are 0) and beyond, with few digits and with all fifteen.
  for (int i = 0; i < 20000; ++i) {
    const int exponent = static_cast<int>(random() % 80);
    values.push_back(std::ldexp(uniform() - 0.5L, exponent));
    values.push_back(std::round(std::ldexp(uniform(), exponent)));
  }
  for (int e = 15; e <= 27; ++e) values.push_back(std::ldexp(uniform(), 3 * e));
  for (int j = -5; j <= 5; ++j) {
    values.push_back(0x1p63L + j * 4096.0L);
    values.push_back(-0x1p63L + j * 4096.0L);
  }
  // Near multiples of pi/2 far from zero, as near as 15 digits come.
  for (int j = 1; j <= 3000; ++j) {
    const Extended m = std::round(std::ldexp(uniform(), static_cast<int>(random() % 40)));
    values.push_back(m * pi / 2);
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
    if (f == Function::Exp && std::fabs(v) > 11000) continue;
    // Of arcsin and arccos, the arguments the routines take.
    const bool arc = f == Function::ArcSin || f == Function::ArcCos;
    if (arc && std::fabs(v) > 1) continue;
    arguments.push_back(d);
  }
  // Mixed: neighbours from far apart in the list.
  std::shuffle(arguments.begin(), arguments.end(), std::mt19937_64(5));
  while (arguments.size() % decimal_maths::Width != 0) arguments.push_back({1, 0});
  int decided = 0;
  for (std::size_t start = 0; start < arguments.size(); start += MostLanes) {
    const int count = static_cast<int>(std::min<std::size_t>(arguments.size() - start, MostLanes));
    const DecimalColumn d = ColumnOf(&arguments[start], count);
    DecimalColumn r;
    const uint64_t taken = decimal_maths::TryRoundedFunctions(Lanes(), f, d, count, r);
    for (int i = 0; i < count; ++i) {
      if (!Taken(taken, i)) continue;
      ++decided;
      const ShortDecimal& argument = arguments[start + i];
      Extended v = 0;
      ASSERT_TRUE(TryExtendedOf(argument, v));
      Extended got = 0;
      const ShortDecimal result = DecimalAt(r, i);
      ASSERT_TRUE(TryExtendedOf(result, got)) << argument.digits << "E" << argument.exponent;
      Extended value = 0;
      ASSERT_TRUE(Routine(f, v, value))
          << argument.digits << "E" << argument.exponent << " is refused by the rewriting";
      const Extended expected = RoundTo15Digits(value);
      ASSERT_TRUE(SameBits(got, expected))
          << argument.digits << "E" << argument.exponent << ": " << result.digits << "E"
          << result.exponent << " against " << static_cast<double>(expected);
    }
  }
  EXPECT_GT(decided, static_cast<int>(arguments.size() / 2));
}

// Over a plotting sweep (x = 0,001 ... 10 for the logarithms, -0,5 ... 0,5
// for arcsin and arccos), and for the trigonometric functions over -1000 ...
// 1000 too, whose arguments are reduced over many turns (and the
// arctangent, of their reciprocals), all but a few points are decided here.
TEST_P(DecimalMathsTest, DecidesMostPointsOfASweep) {
  const bool logarithm = F() == Function::Ln || F() == Function::Lg;
  const bool arc = F() == Function::ArcSin || F() == Function::ArcCos;
  const bool trigonometric = F() != Function::Exp && !logarithm && !arc;
  for (const int64_t scale : {int64_t{1}, int64_t{200}}) {
    if (scale > 1 && !trigonometric) continue;
    int decided = 0;
    for (int i = 1; i <= 10000; i += MostLanes) {
      ShortDecimal d[MostLanes];
      for (int j = 0; j < MostLanes; ++j) {
        d[j] = {(logarithm ? i + j : i + j - 5000) * scale, arc ? -4 : -3};
      }
      DecimalColumn r;
      const uint64_t taken =
          decimal_maths::TryRoundedFunctions(Lanes(), F(), ColumnOf(d, MostLanes), MostLanes, r);
      for (int j = 0; j < MostLanes && i + j <= 10000; ++j) decided += Taken(taken, j);
    }
    EXPECT_GT(decided, 9900) << "x up to " << 5 * scale;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Functions, DecimalMathsTest,
    ::testing::Combine(::testing::Values(Function::Sin, Function::Cos, Function::Tg, Function::Ctg,
                                         Function::Exp, Function::Ln, Function::Lg, Function::ArcTg,
                                         Function::ArcSin, Function::ArcCos),
                       ::testing::Values(LaneSet::Avx2, LaneSet::Avx512)));

// Two trigonometric functions of the same decimals at once, every pair in
// either order: the points decided and their digits those of each function
// taken alone, which are held to the routine above.
TEST(DecimalMathsPairsTest, DecideAsEachFunctionAlone) {
  std::vector<ShortDecimal> arguments = Arguments();
  std::shuffle(arguments.begin(), arguments.end(), std::mt19937_64(7));
  while (arguments.size() % MostLanes != 0) arguments.push_back({1, 0});
  const Function trigonometric[] = {Function::Sin, Function::Cos, Function::Tg, Function::Ctg};
  for (const LaneSet set : LaneSets) {
    if (!ProcessorHas(set)) continue;
    for (const Function first : trigonometric) {
      for (const Function second : trigonometric) {
        if (first == second) continue;
        long decided = 0;
        for (std::size_t start = 0; start < arguments.size(); start += MostLanes) {
          const DecimalColumn d = ColumnOf(&arguments[start], MostLanes);
          DecimalColumn alone[2];
          const uint64_t aloneTaken[2] = {
              decimal_maths::TryRoundedFunctions(set, first, d, MostLanes, alone[0]),
              decimal_maths::TryRoundedFunctions(set, second, d, MostLanes, alone[1])};
          DecimalColumn paired[2];
          uint64_t pairedTaken[2] = {};
          decimal_maths::TryRoundedFunctionPairs(set, {first, second}, d, MostLanes,
                                                 {&paired[0], &paired[1]}, pairedTaken);
          for (int k = 0; k < 2; ++k) {
            ASSERT_EQ(pairedTaken[k], aloneTaken[k])
                << static_cast<int>(first) << " " << static_cast<int>(second) << " " << k;
            for (int i = 0; i < MostLanes; ++i) {
              if (!Taken(pairedTaken[k], i)) continue;
              ++decided;
              const ShortDecimal got = DecimalAt(paired[k], i);
              const ShortDecimal expected = DecimalAt(alone[k], i);
              ASSERT_EQ(got.digits, expected.digits) << arguments[start + i].digits;
              ASSERT_EQ(got.exponent, expected.exponent) << arguments[start + i].digits;
            }
          }
        }
        EXPECT_GT(decided, static_cast<long>(arguments.size()));
      }
    }
  }
}

// Products and quotients of decimals with few and many digits, over a wide
// range of exponents, as many at a time as are taken: where decided, the
// digits of the extended product or quotient of the values the texts read
// back as.
TEST(DecimalArithmeticTest, RoundsAsTheExtendedOperation) {
  if (!ProcessorLanes()) GTEST_SKIP() << "no AVX2 or fused multiply-add on this processor";
  struct Operation {
    const char* name;
    uint64_t (*lanes)(LaneSet, const DecimalColumn&, const DecimalColumn&, int, DecimalColumn&);
    Extended (*extended)(Extended, Extended);
  };
  const Operation operations[] = {
      {"*", decimal_maths::TryProducts, [](Extended a, Extended b) { return a * b; }},
      {"/", decimal_maths::TryQuotients, [](Extended a, Extended b) { return a / b; }},
  };
  std::vector<ShortDecimal> values = Arguments();
  for (int i = 1; i <= 2000; ++i) values.push_back({i, -3});  // a plot's x and 1 + x^2
  std::shuffle(values.begin(), values.end(), std::mt19937_64(11));
  const int count = MostLanes;
  for (const Operation& operation : operations) {
    for (const LaneSet set : LaneSets) {
      if (!ProcessorHas(set)) continue;
      int decided = 0;
      int compared = 0;
      for (std::size_t start = 0; start + 2 * count <= values.size(); start += 2 * count) {
        const ShortDecimal* a = &values[start];
        const ShortDecimal* b = &values[start + count];
        DecimalColumn r;
        const uint64_t taken =
            operation.lanes(set, ColumnOf(a, count), ColumnOf(b, count), count, r);
        for (int i = 0; i < count; ++i) {
          Extended left = 0;
          Extended right = 0;
          ASSERT_TRUE(TryExtendedOf(a[i], left) && TryExtendedOf(b[i], right));
          if (right == 0) continue;
          ++compared;
          if (!Taken(taken, i)) continue;
          ++decided;
          const Extended expected = RoundTo15Digits(operation.extended(left, right));
          ASSERT_TRUE(ReadsBackAs(DecimalAt(r, i), expected))
              << TextOf(a[i]) << " " << operation.name << " " << TextOf(b[i]);
        }
      }
      EXPECT_GT(decided * 10, compared * 9) << operation.name;
    }
  }
}

// Whole powers from 3 to 8 of decimals with few and many digits, over the
// whole range of exponents, and of bases whose power lies on a boundary of
// the rounding (its sixteenth digit a 5 and nothing after it) or within a
// ten-thousandth of a unit of one: where decided, the digits of the
// rewriting's own power of the value the text reads back as. Ties are never
// decided; nearly all the rest are, short of the exponents' bound.
TEST(DecimalArithmeticTest, WholePowersRoundAsTheRewritingsPower) {
  if (!ProcessorLanes()) GTEST_SKIP() << "no AVX2 or fused multiply-add on this processor";
  struct Base {
    ShortDecimal d;
    int power;  // the power whose value lies near a boundary, or 0
    bool tie;
  };
  std::vector<Base> bases;
  for (const ShortDecimal& d : Arguments()) bases.push_back({d, 0, false});
  for (int i = 1; i <= 2000; ++i) bases.push_back({{i, -3}, 0, false});  // a plot's x
  const Base nearBoundaries[] = {
      {{100005, -2}, 3, true},   {{100015, 0}, 3, true}, {{1000413, -2}, 3, false},
      {{1004999, -6}, 3, false}, {{5625, 0}, 4, true},   {{56251, -3}, 4, false},
      {{1005, -1}, 5, true},     {{4999, -3}, 5, false}, {{325, -1}, 6, true},
      {{1251, 0}, 6, false},     {{145, -2}, 7, true},   {{6085, 0}, 7, false},
      {{75, 0}, 8, true},        {{805, -3}, 8, false}};
  for (const Base& base : nearBoundaries) {
    bases.push_back(base);
    bases.push_back({{-base.d.digits, base.d.exponent}, base.power, base.tie});
  }
  std::shuffle(bases.begin(), bases.end(), std::mt19937_64(12));
  const int count = MostLanes;
  for (const LaneSet set : LaneSets) {
    if (!ProcessorHas(set)) continue;
    for (int power = 3; power <= decimal_maths::MostLanePower; ++power) {
      int decided = 0;
      int compared = 0;
      for (std::size_t start = 0; start + count <= bases.size(); start += count) {
        ShortDecimal d[MostLanes];
        for (int i = 0; i < count; ++i) d[i] = bases[start + i].d;
        DecimalColumn r;
        const uint64_t taken = decimal_maths::TryPowers(set, ColumnOf(d, count), power, count, r);
        for (int i = 0; i < count; ++i) {
          const Base& base = bases[start + i];
          Extended v = 0;
          ASSERT_TRUE(TryExtendedOf(d[i], v));
          if (base.tie && base.power == power) {
            EXPECT_FALSE(Taken(taken, i)) << TextOf(d[i]) << "^" << power;
          }
          if (std::abs(d[i].exponent * power) > decimal_maths::ExponentBound) continue;
          ++compared;
          if (!Taken(taken, i)) continue;
          ++decided;
          ASSERT_TRUE(ReadsBackAs(DecimalAt(r, i), RoundTo15Digits(PowerOf(v, power))))
              << TextOf(d[i]) << "^" << power;
        }
      }
      EXPECT_GT(decided * 100, compared * 99) << "power " << power;
    }
  }
}

// Powers of positive bases with exponents that are not whole, many digits
// and few, as PowerOf takes them: where decided, the digits of its power of
// the values the texts read back as, which it neither refuses nor raises
// on; nearly all decided where the exponential's argument stays within 20.
// Bases below 1e-10 and whole exponents are never decided.
TEST(DecimalArithmeticTest, RealPowersRoundAsTheRewritingsPower) {
  if (!ProcessorLanes()) GTEST_SKIP() << "no AVX2 or fused multiply-add on this processor";
  std::vector<ShortDecimal> bases = Arguments();
  std::vector<ShortDecimal> exponents = Arguments();
  for (const ShortDecimal e :
       {ShortDecimal{5, -1}, ShortDecimal{-5, -1}, ShortDecimal{333333333333333, -15},
        ShortDecimal{25, -1}, ShortDecimal{-17, -1}, ShortDecimal{1, -5}, ShortDecimal{3, 0},
        ShortDecimal{-2, 0}, ShortDecimal{0, 0}}) {
    for (int i = 0; i < 3000; ++i) exponents.push_back(e);
  }
  std::shuffle(bases.begin(), bases.end(), std::mt19937_64(13));
  std::shuffle(exponents.begin(), exponents.end(), std::mt19937_64(14));
  const std::size_t pairs = std::min(bases.size(), exponents.size());
  const int count = MostLanes;
  for (const LaneSet set : LaneSets) {
    if (!ProcessorHas(set)) continue;
    int decided = 0;
    int plain = 0;  // bases from 1e-10, exponents not whole, arguments of e within 20
    for (std::size_t start = 0; start + count <= pairs; start += count) {
      DecimalColumn r;
      const uint64_t taken = decimal_maths::TryRealPowers(
          set, ColumnOf(&bases[start], count), ColumnOf(&exponents[start], count), count, r);
      for (int i = 0; i < count; ++i) {
        const ShortDecimal& a = bases[start + i];
        const ShortDecimal& b = exponents[start + i];
        Extended base = 0;
        Extended exponent = 0;
        ASSERT_TRUE(TryExtendedOf(a, base) && TryExtendedOf(b, exponent));
        const bool whole = exponent == std::trunc(exponent);
        if (base >= NearZero && !whole && std::fabs(exponent * std::log(base)) <= 20) ++plain;
        if (!Taken(taken, i)) continue;
        ++decided;
        ASSERT_TRUE(base >= NearZero && !whole) << TextOf(a) << "^" << TextOf(b);
        Extended expected = 0;
        try {
          expected = RoundTo15Digits(PowerOf(base, exponent));
        } catch (const Exception&) {
          FAIL() << TextOf(a) << "^" << TextOf(b) << " raises";
        }
        ASSERT_TRUE(ReadsBackAs(DecimalAt(r, i), expected)) << TextOf(a) << "^" << TextOf(b);
      }
    }
    EXPECT_GT(decided * 100, plain * 95);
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
  for (const LaneSet set : LaneSets) {
    if (!ProcessorHas(set)) continue;
    for (const Case& c : cases) {
      ShortDecimal a[decimal_maths::Width];
      ShortDecimal b[decimal_maths::Width];
      std::fill(a, a + decimal_maths::Width, c.a);
      std::fill(b, b + decimal_maths::Width, c.b);
      DecimalColumn r;
      const uint64_t taken =
          decimal_maths::TryQuotients(set, ColumnOf(a, decimal_maths::Width),
                                      ColumnOf(b, decimal_maths::Width), decimal_maths::Width, r);
      for (const int lane : {3, 12}) {
        EXPECT_EQ(Taken(taken, lane), c.divides)
            << c.a.digits << "E" << c.a.exponent << " / " << c.b.digits << "E" << c.b.exponent;
      }
    }
  }
}

// x in lanes, with and without eight of the zeros at the end of its digits:
// where decided, the decimal of the text round trip, as one value at a time
// takes it from its bits where that decides it too. Values of a plot, decimals of
// every length with every count of zeros, both signs, zero, the extremes and
// the 15-digit rounding boundaries, from every offset in the lanes; as many
// decided as one value at a time decides.
TEST(DecimalVariablesTest, RoundAndTrimAsOneValueAtATime) {
  std::mt19937_64 random(3);
  std::vector<Extended> values;
  for (int i = 0; i <= 4000; ++i) values.push_back(-10 + i * 0.005L);
  for (int i = 0; i < 4000; ++i) {
    const int length = 1 + static_cast<int>(random() % 15);
    const int zeros = static_cast<int>(random() % length);
    int64_t digits = static_cast<int64_t>(random() % short_decimal::IntegerPowers[length]);
    digits = digits / static_cast<int64_t>(short_decimal::IntegerPowers[zeros]) *
             static_cast<int64_t>(short_decimal::IntegerPowers[zeros]);
    if (random() % 2) digits = -digits;
    Extended v = 0;
    ASSERT_TRUE(TryExtendedOf({digits, static_cast<int32_t>(random() % 41) - 27}, v));
    values.push_back(v);
  }
  for (int i = 0; i < 2000; ++i) {
    // A 16-digit decimal ending in 5, and its neighbours.
    const uint64_t digits = 100000000000000ULL + random() % 900000000000000ULL;
    Extended v = 0;
    ASSERT_TRUE(TryTextToNumber(
        std::to_string(digits) + "5E" + std::to_string(static_cast<int>(random() % 30) - 20), v));
    values.push_back(v);
    values.push_back(std::nextafter(v, 0.0L));
    values.push_back(-std::nextafter(v, 1e30L));
    // Any bits.
    Extended any = 0;
    const uint64_t mantissa = random();
    const uint16_t signExponent = static_cast<uint16_t>(random());
    std::memcpy(&any, &mantissa, 8);
    std::memcpy(reinterpret_cast<unsigned char*>(&any) + 8, &signExponent, 2);
    values.push_back(any);
  }
  using Limits = std::numeric_limits<Extended>;
  for (Extended v :
       {0.0L, -0.0L, 1e-13L, 6e-14L, 5e-14L, 1e27L, 1.3e27L, Limits::max(), Limits::min(),
        Limits::denorm_min(), Limits::infinity(), Limits::quiet_NaN()}) {
    values.push_back(v);
  }
  std::shuffle(values.begin() + 4001, values.end(), random);
  while (values.size() % MostLanes != 0) values.push_back(1);
  for (const LaneSet set : LaneSets) {
    if (!ProcessorHas(set)) continue;
    for (const bool trim : {false, true}) {
      std::size_t decided = 0;
      std::size_t plotted = 0;
      std::size_t decidedAlone = 0;
      for (const Extended v : values) {
        ShortDecimal d;
        decidedAlone += TryShortDecimalOfStored(v, d);
      }
      for (std::size_t start = 0; start < values.size(); start += MostLanes) {
        DecimalColumn r;
        const uint64_t taken = decimal_maths::TryVariables(set, &values[start], MostLanes, trim, r);
        for (int i = 0; i < MostLanes; ++i) {
          if (!Taken(taken, i)) continue;
          ++decided;
          plotted += start + i <= 4000;
          const Extended v = values[start + i];
          const ShortDecimal got = DecimalAt(r, i);
          // The value of the text round trip, in the form taken.
          Extended read = 0;
          Extended back = 0;
          ASSERT_TRUE(TryTextToNumber(NumberToText(v), read));
          ASSERT_TRUE(TryTextToNumber(
              std::to_string(got.digits) + "E" + std::to_string(got.exponent), back));
          ASSERT_TRUE(SameBits(read, back))
              << NumberToText(v) << " as " << got.digits << "E" << got.exponent;
          // Fifteen digits, less eight zeros where trimmed and they end them.
          const int64_t magnitude = std::llabs(got.digits);
          if (magnitude != 0 && (!trim || magnitude >= 10000000)) {
            ASSERT_GE(magnitude, 100000000000000LL) << got.digits;
            if (trim) {
              ASSERT_NE(magnitude % 100000000, 0) << got.digits;
            }
          }
          ShortDecimal alone;
          if (TryShortDecimalOfStored(v, alone)) {
            if (trim && alone.digits % 100000000 == 0 && alone.digits != 0) {
              alone = {alone.digits / 100000000, alone.exponent + 8};
            }
            ASSERT_EQ(got.digits, alone.digits) << NumberToText(v);
            ASSERT_EQ(got.exponent, alone.exponent) << NumberToText(v);
          }
        }
      }
      EXPECT_EQ(plotted, 4001u);
      EXPECT_GT(decided * 100, decidedAlone * 99);
    }
  }
}

// Sums of two in lanes: where decided, exactly the sum of the decimals, in
// at most 15 digits, or of sixteen rounded to fifteen (never from a last
// digit 5, where the rewriting's extended sum decides), and not a cancelling
// one (the rewriting's extended sum strays from those); sums of a plot's x
// and a constant are decided, and sums of sixteen digits.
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
  for (const LaneSet set : LaneSets) {
    if (!ProcessorHas(set)) continue;
    int decided = 0;
    int plotted = 0;
    int roundedSums = 0;
    for (int round = 0; round < 400; ++round) {
      constexpr int Count = MostLanes;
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
      DecimalColumn column;
      const uint64_t taken = decimal_maths::TrySums(set, ColumnOf(a, Count), ColumnOf(b, Count),
                                                    minusA, minusB, Count, column);
      ShortDecimal r[Count];
      for (int i = 0; i < Count; ++i) r[i] = DecimalAt(column, i);
      for (int i = 0; i < Count; ++i) {
        if (!Taken(taken, i)) continue;
        ++decided;
        plotted += round % 4 == 0;
        const int32_t lowest = std::min(a[i].exponent, b[i].exponent);
        ASSERT_LE(std::max(a[i].exponent, b[i].exponent) - lowest, 15);
        ASSERT_GE(r[i].exponent, lowest);
        const Wide left = minusA ? -units(a[i], lowest) : units(a[i], lowest);
        const Wide right = minusB ? -units(b[i], lowest) : units(b[i], lowest);
        const Wide sum = left + right;
        ASSERT_LT(std::llabs(r[i].digits), 1000000000000000LL);
        // Sixteen digits go to fifteen by the nearest, never from a 5.
        const Wide last = sum % 10;
        const bool sixteen = sum >= 1000000000000000LL || sum <= -1000000000000000LL;
        ASSERT_FALSE(sixteen && (last == 5 || last == -5));
        const Wide step = last >= 6 ? 10 : last <= -6 ? -10 : 0;
        const Wide rounded = sixteen ? sum - last + step : sum;
        roundedSums += sixteen;
        ASSERT_TRUE(units(r[i], lowest) == rounded)
            << a[i].digits << "E" << a[i].exponent << " and " << b[i].digits << "E"
            << b[i].exponent;
        const Wide magnitudes = (left < 0 ? -left : left) + (right < 0 ? -right : right);
        ASSERT_TRUE(magnitudes <= 128 * (sum < 0 ? -sum : sum));
      }
    }
    // All but x = 0 and the few that cancel.
    EXPECT_GT(plotted, 99 * MostLanes) << "x and a constant";
    EXPECT_GT(decided, 150 * MostLanes);
    EXPECT_GT(roundedSums, 5 * MostLanes) << "sixteen digits";
  }
}

// The final sums in lanes: where written, the bits of the rewriting's sum
// 0 +- a +- b ... of the values the decimals' texts read back as, in
// extended arithmetic, each sum rounded; every byte of the other outputs as
// it was, where not allowed
// as where not decided. Decimals of a plot and of every length and exponent,
// beyond the exact powers of ten too, sums half way between two extended
// values (two values of one binade), cancelling ones and zeros, constants
// taken once; nearly all decided.
TEST(DecimalOutputsTest, SumAsTheExtendedValues) {
  std::mt19937_64 random(17);
  auto decimal = [&](int kind) -> ShortDecimal {
    const int length = 1 + static_cast<int>(random() % 15);
    int64_t digits = static_cast<int64_t>(random() % short_decimal::IntegerPowers[length]);
    if (random() % 2) digits = -digits;
    switch (kind) {
      case 0:  // a plot's x squared, and a small constant
        return random() % 2 ? ShortDecimal{static_cast<int64_t>(random() % 100000001), -6}
                            : ShortDecimal{static_cast<int64_t>(random() % 20), 0};
      case 1:
        return {digits, static_cast<int32_t>(random() % 61) - 30};
      case 2:  // in [0,1; 1): mostly the binade of 0,5
        return {static_cast<int64_t>(100000000000000ULL + random() % 900000000000000ULL), -15};
      default:
        return {random() % 8 == 0 ? 0 : digits, static_cast<int32_t>(random() % 11) - 5};
    }
  };
  constexpr int Count = MostLanes;
  // One term to seven, as the final sums of F1 - F2 have them.
  constexpr int MostTerms = 7;
  for (const LaneSet set : LaneSets) {
    if (!ProcessorHas(set)) continue;
    long eligible[4] = {};
    long written[4] = {};
    for (int round = 0; round < 4000; ++round) {
      const int kind = round % 4;
      const int termCount = 1 + round / 4 % MostTerms;
      ShortDecimal d[MostTerms][Count];
      bool minus[MostTerms];
      DecimalColumn columns[MostTerms];
      decimal_maths::OutputTerm terms[MostTerms];
      for (int t = 0; t < termCount; ++t) {
        for (int i = 0; i < Count; ++i) {
          d[t][i] = decimal(kind);
          // Cancelling, or doubled.
          if (t > 0 && kind == 3 && i % 4 == 0) d[t][i] = d[t - 1][i];
        }
        // A constant term, the same in every lane, taken once.
        const bool uniform = (round + 3 * t) % 7 == 4;
        if (uniform) std::fill(d[t], d[t] + Count, d[t][0]);
        minus[t] = (round + t) % 3 == 1;
        columns[t] = ColumnOf(d[t], Count);
        terms[t] = {&columns[t], minus[t], uniform};
      }
      const uint64_t allowed = round % 2 ? ~uint64_t{0} : random();
      Extended outputs[Count];
      unsigned char before[Count][sizeof(Extended)];
      for (int i = 0; i < Count; ++i) {
        std::memset(&outputs[i], 0x5a + i, sizeof(Extended));
        std::memcpy(before[i], &outputs[i], sizeof(Extended));
      }
      const uint64_t mask =
          decimal_maths::TryOutputs(set, terms, termCount, Count, allowed, outputs);
      for (int i = 0; i < Count; ++i) {
        bool readable = true;
        Extended expected = 0;
        for (int t = 0; t < termCount; ++t) {
          Extended v = 0;
          readable = readable && TryExtendedOf(d[t][i], v);
          expected = minus[t] ? expected - v : expected + v;
        }
        if (readable && Taken(allowed, i)) ++eligible[kind];
        if (!Taken(mask, i)) {
          ASSERT_EQ(std::memcmp(before[i], &outputs[i], sizeof(Extended)), 0) << i;
          continue;
        }
        ++written[kind];
        ASSERT_TRUE(Taken(allowed, i)) << i;
        ASSERT_TRUE(readable) << d[0][i].digits << "E" << d[0][i].exponent;
        ASSERT_TRUE(SameBits(outputs[i], expected))
            << termCount << " terms, the first " << (minus[0] ? "-" : "+") << d[0][i].digits << "E"
            << d[0][i].exponent;
      }
    }
    for (int kind = 0; kind < 4; ++kind) {
      EXPECT_GT(written[kind] * 100, eligible[kind] * 95) << "kind " << kind;
    }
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

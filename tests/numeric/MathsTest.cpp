#include "SeparatorScope.h"
#include "numeric/Maths.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "numeric/Failures.h"

namespace tracelon {
namespace {

constexpr Extended Inf = std::numeric_limits<Extended>::infinity();
constexpr Extended NaN = std::numeric_limits<Extended>::quiet_NaN();
// The largest finite value, just under 2^16384; its last unit is 2^16320.
constexpr Extended Max = std::numeric_limits<Extended>::max();
constexpr Extended Pi = 3.14159265358979323846264338327950288L;
constexpr Extended E = 2.71828182845904523536028747135266250L;

// What a call gives: its value, or the class name of the failure it raises.
struct Outcome {
  // Empty when the call returned normally; value counts only then.
  std::string failure;
  Extended value = 0;
};

// The call comes as a callable so that it runs inside the try block. Only failures derived from
// Exception become an Outcome; anything else escapes and fails the test.
template <class Call>
Outcome Capture(Call call) {
  try {
    return {"", call()};
  } catch (const Exception& failure) {
    return {failure.ClassName(), 0};
  }
}

// An expected outcome: a failure's class name, or a value within a relative
// tolerance (NaN expects NaN, 0 tolerance an exact value).
struct Expected {
  const char* failure;
  Extended value;
  Extended tolerance;
};

Expected Fails(const char* failure) { return {failure, 0, 0}; }
// A tolerance of 0 asks for equality, which infinities need: Inf - Inf is NaN and would fail a
// comparison of differences.
Expected Gives(Extended value, Extended tolerance = 0) { return {"", value, tolerance}; }

// Compares failure names first, then NaN, then exact values, then relative ones. ASSERT_EQ leaves
// only this function, so the caller's loop goes on to the next case. Zeros of either sign count as
// equal.
void ExpectOutcome(const Outcome& actual, const Expected& expected) {
  ASSERT_EQ(actual.failure, expected.failure);
  if (!actual.failure.empty()) return;
  // NaN is unequal even to itself, so it needs its own check.
  if (std::isnan(expected.value)) {
    EXPECT_TRUE(std::isnan(actual.value)) << static_cast<double>(actual.value);
  } else if (expected.tolerance == 0) {
    EXPECT_EQ(actual.value, expected.value)
        << static_cast<double>(actual.value) << " " << static_cast<double>(expected.value);
  } else {
    EXPECT_LE(std::fabs(actual.value - expected.value),
              expected.tolerance * std::fabs(expected.value))
        << static_cast<double>(actual.value) << " " << static_cast<double>(expected.value);
  }
}

// ---------------------------------------------------------------------------
// Arithmetic

using Operation = Extended (*)(Extended, Extended);

struct ArithmeticCase {
  const char* name;
  Operation operation;
  Extended a;
  Extended b;
  Expected expected;
};

TEST(ArithmeticTest, RaisesWhatTheFloatingPointUnitRaises) {
  // Max/2^66 is about a quarter of the last unit of Max and rounds away; Max/2^64 is about a whole
  // unit and carries the sum out of range. A result too small gives 0 without a failure. A nonzero
  // finite number over 0 raises EZeroDivide, even the denormal 1e-4950, while 0 / 0 is invalid and
  // inf / 0 is simply infinite. NaN operands pass through as NaN.
  const ArithmeticCase cases[] = {
      {"1 + 2", Add, 1, 2, Gives(3)},
      {"max + max", Add, Max, Max, Fails("EOverflow")},
      {"-max + -max", Add, -Max, -Max, Fails("EOverflow")},
      {"max + max/2^66", Add, Max, std::ldexp(Max, -66), Gives(Max)},
      {"max + max/2^64", Add, Max, std::ldexp(Max, -64), Fails("EOverflow")},
      {"inf + 1", Add, Inf, 1, Gives(Inf)},
      {"inf + -inf", Add, Inf, -Inf, Fails("EInvalidOp")},
      {"nan + 1", Add, NaN, 1, Gives(NaN)},
      {"1e-4940 + -1e-4940", Add, 1e-4940L, -1e-4940L, Gives(0)},
      {"5 - 7", Subtract, 5, 7, Gives(-2)},
      {"-max - max", Subtract, -Max, Max, Fails("EOverflow")},
      {"inf - inf", Subtract, Inf, Inf, Fails("EInvalidOp")},
      {"nan - nan", Subtract, NaN, NaN, Gives(NaN)},
      {"3 * -4", Multiply, 3, -4, Gives(-12)},
      {"1e4000 * 1e4000", Multiply, 1e4000L, 1e4000L, Fails("EOverflow")},
      {"1e4000 * -1e4000", Multiply, 1e4000L, -1e4000L, Fails("EOverflow")},
      {"1e-4000 * 1e-4000", Multiply, 1e-4000L, 1e-4000L, Gives(0)},
      {"0 * inf", Multiply, 0, Inf, Fails("EInvalidOp")},
      {"2 * inf", Multiply, 2, Inf, Gives(Inf)},
      {"1 / 4", Divide, 1, 4, Gives(0.25L)},
      {"1 / 3", Divide, 1, 3, Gives(1.0L / 3)},
      {"1 / 0", Divide, 1, 0, Fails("EZeroDivide")},
      {"-1 / 0", Divide, -1, 0, Fails("EZeroDivide")},
      {"1 / -0", Divide, 1, -0.0L, Fails("EZeroDivide")},
      {"1e-4950 / 0", Divide, 1e-4950L, 0, Fails("EZeroDivide")},
      {"0 / 0", Divide, 0, 0, Fails("EInvalidOp")},
      {"inf / inf", Divide, Inf, Inf, Fails("EInvalidOp")},
      {"inf / 0", Divide, Inf, 0, Gives(Inf)},
      {"nan / 0", Divide, NaN, 0, Gives(NaN)},
      {"1e4000 / 1e-4000", Divide, 1e4000L, 1e-4000L, Fails("EOverflow")},
      {"1e-4000 / 1e4000", Divide, 1e-4000L, 1e4000L, Gives(0)},
      {"0 / 5", Divide, 0, 5, Gives(0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectOutcome(Capture([&] { return c.operation(c.a, c.b); }), c.expected);
  }
}

TEST(FailuresTest, MathFailuresAreMathErrorsWithTheirTexts) {
  const struct {
    Operation operation;
    Extended a, b;
    const char* text;
  } cases[] = {
      {Divide, 1, 0, "Floating point division by zero"},
      {Divide, 0, 0, "Invalid floating point operation"},
      {Multiply, Max, 2, "Floating point overflow"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Catching EMathError also shows that the three failures derive from it; another type would
    // escape and fail the test.
    try {
      c.operation(c.a, c.b);
      ADD_FAILURE() << "no failure raised";
    } catch (const EMathError& failure) {
      EXPECT_STREQ(failure.what(), c.text);
    }
  }
  // The tables here expect 0, not a failure, for results that underflow, so EUnderflow is built by
  // hand.
  EXPECT_STREQ(EUnderflow().what(), "Floating point underflow");
  EXPECT_STREQ(EUnderflow().ClassName(), "EUnderflow");
  EXPECT_STREQ(EAccessViolation("x").ClassName(), "EAccessViolation");
}

// ---------------------------------------------------------------------------
// Functions of one argument

using Function = Extended (*)(Extended);

struct FunctionCase {
  const char* name;
  Function function;
  Extended argument;
  Expected expected;
};

// About nine times 2^-63, the gap between 1 and the next value, which leaves room for a few
// rounding errors.
constexpr Extended Close = 1e-18L;

TEST(FunctionsTest, GiveTheirValuesAndFailures) {
  const Extended twoTo63 = std::ldexp(1.0L, 63);
  // From 2^63 on, sine and cosine give 0, but infinity is invalid. 1 + 2^-63 is the first value
  // above 1 and already outside the domain of arcsine. The logarithm of either zero is a division
  // by zero, that of a negative number is invalid. The largest finite value has a logarithm of
  // about 11356.52, so exp(11356) fits and exp(11357) overflows. exp(-11390) is a denormal with
  // only about a dozen significant bits, hence its tolerance of 1e-3.
  const FunctionCase cases[] = {
      {"sin(pi/6)", Sin, Pi / 6, Gives(0.5L, Close)},
      {"sin(-pi/2)", Sin, -Pi / 2, Gives(-1, Close)},
      {"sin(2^63)", Sin, twoTo63, Gives(0)},
      {"sin(-2^63)", Sin, -twoTo63, Gives(0)},
      {"sin(1e4000)", Sin, 1e4000L, Gives(0)},
      {"sin(inf)", Sin, Inf, Fails("EInvalidOp")},
      {"sin(nan)", Sin, NaN, Gives(NaN)},
      {"cos(0)", Cos, 0, Gives(1)},
      {"cos(pi/3)", Cos, Pi / 3, Gives(0.5L, Close)},
      {"cos(pi)", Cos, Pi, Gives(-1, Close)},
      {"cos(2^63)", Cos, twoTo63, Gives(0)},
      {"cos(-inf)", Cos, -Inf, Fails("EInvalidOp")},
      {"arcsin(1)", ArcSin, 1, Gives(Pi / 2, Close)},
      {"arcsin(-1)", ArcSin, -1, Gives(-Pi / 2, Close)},
      {"arcsin(0.5)", ArcSin, 0.5L, Gives(Pi / 6, Close)},
      {"arcsin(1 + 2^-63)", ArcSin, 1 + std::ldexp(1.0L, -63), Fails("EInvalidOp")},
      {"arcsin(-1.5)", ArcSin, -1.5L, Fails("EInvalidOp")},
      {"arcsin(nan)", ArcSin, NaN, Gives(NaN)},
      {"arccos(1)", ArcCos, 1, Gives(0)},
      {"arccos(-1)", ArcCos, -1, Gives(Pi, Close)},
      {"arccos(0.5)", ArcCos, 0.5L, Gives(Pi / 3, Close)},
      {"arccos(2)", ArcCos, 2, Fails("EInvalidOp")},
      {"arccos(-inf)", ArcCos, -Inf, Fails("EInvalidOp")},
      {"arctan(1)", ArcTan, 1, Gives(Pi / 4, Close)},
      {"arctan(-inf)", ArcTan, -Inf, Gives(-Pi / 2, Close)},
      {"arctan(1e4000)", ArcTan, 1e4000L, Gives(Pi / 2, Close)},
      {"ln(e)", Ln, E, Gives(1, Close)},
      {"ln(1)", Ln, 1, Gives(0)},
      {"ln(3 * 2^-16445)", Ln, 3 * std::numeric_limits<Extended>::denorm_min(),
       Gives(std::log(3.0L) - 16445 * std::log(2.0L), 1e-18L)},
      {"ln(inf)", Ln, Inf, Gives(Inf)},
      {"ln(0)", Ln, 0, Fails("EZeroDivide")},
      {"ln(-0)", Ln, -0.0L, Fails("EZeroDivide")},
      {"ln(-1)", Ln, -1, Fails("EInvalidOp")},
      {"ln(-1e-4950)", Ln, -1e-4950L, Fails("EInvalidOp")},
      {"ln(-inf)", Ln, -Inf, Fails("EInvalidOp")},
      {"ln(nan)", Ln, NaN, Gives(NaN)},
      {"lg(1000)", DecimalLog, 1000, Gives(3, Close)},
      {"lg(0.001)", DecimalLog, 0.001L, Gives(-3, Close)},
      {"lg(0)", DecimalLog, 0, Fails("EZeroDivide")},
      {"lg(-5)", DecimalLog, -5, Fails("EInvalidOp")},
      {"exp(0)", Exp, 0, Gives(1)},
      {"exp(1)", Exp, 1, Gives(E, Close)},
      {"exp(-1)", Exp, -1, Gives(1 / E, Close)},
      {"exp(11356)", Exp, 11356, Gives(std::exp(11356.0L), Close)},
      {"exp(11357)", Exp, 11357, Fails("EOverflow")},
      {"exp(1e4000)", Exp, 1e4000L, Fails("EOverflow")},
      {"exp(-11390)", Exp, -11390, Gives(std::exp(-11390.0L), 1e-3L)},
      {"exp(-20000)", Exp, -20000, Gives(0)},
      {"exp(inf)", Exp, Inf, Gives(Inf)},
      {"exp(-inf)", Exp, -Inf, Gives(0)},
      {"exp(nan)", Exp, NaN, Gives(NaN)},
      {"frac(2.75)", Frac, 2.75L, Gives(0.75L)},
      {"frac(-2.75)", Frac, -2.75L, Gives(-0.75L)},
      {"frac(5)", Frac, 5, Gives(0)},
      {"frac(0.3)", Frac, 0.3L, Gives(0.3L)},
      {"frac(1e30)", Frac, 1e30L, Gives(0)},
      {"frac(inf)", Frac, Inf, Fails("EInvalidOp")},
      {"frac(nan)", Frac, NaN, Gives(NaN)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectOutcome(Capture([&] { return c.function(c.argument); }), c.expected);
  }
}

// Below 2^63 the argument is reduced as usual; from 2^63 on the result is 0.
TEST(FunctionsTest, SineAndCosineWorkUpToTwoTo63) {
  // This is 2^63 - 0.5, since values between 2^62 and 2^63 lie 0.5 apart.
  const Extended below = std::nextafter(std::ldexp(1.0L, 63), 0.0L);
  for (Extended v : {std::ldexp(1.0L, 62), below, -below}) {
    SCOPED_TRACE(static_cast<double>(v));
    // 0 is the answer for arguments out of range, so it must not appear here.
    EXPECT_NE(Sin(v), 0);
    EXPECT_NE(Cos(v), 0);
    // Catches a reduction that differs between sine and cosine; an error that shifts both angles
    // alike would not show in this sum.
    EXPECT_NEAR(static_cast<double>(Sin(v) * Sin(v) + Cos(v) * Cos(v)), 1.0, 1e-15);
  }
}

TEST(FunctionsTest, SineAndCosineAtAHalfWriteTheExpectedSum) {
  // NumberToText writes the current separator, so it must be ',' before the text is compared. The
  // sum is 0.479425538604203 + 0.877582561890373.
  const SeparatorScope comma(',');
  EXPECT_EQ(NumberToText(Add(Sin(0.5L), Cos(0.5L))), "1,35700810049458");
}

// ---------------------------------------------------------------------------
// PowerOf

struct PowerCase {
  const char* name;
  Extended base;
  Extended exponent;
  Expected expected;
};

TEST(PowerOfTest, FollowsItsFourCases) {
  // Exponent 0 wins over any base, even 0 or NaN. Whole exponents up to 2147483647 in size are
  // multiplied out, which allows negative bases; with 2147483648 the logarithm is used, so base -1
  // becomes invalid. A negative whole exponent gives the reciprocal of the positive power:
  // 0.5^20000 is 0, so 0.5^-20000 divides by zero, and 2^16384 overflows, so 2^-16384 fails too,
  // although a denormal could hold it. 3^40 is below 2^64 and therefore exact.
  const PowerCase cases[] = {
      // Exponent 0.
      {"5^0", 5, 0, Gives(1)},
      {"0^0", 0, 0, Gives(1)},
      {"nan^0", NaN, 0, Gives(1)},
      {"-3^-0", -3, -0.0L, Gives(1)},
      // Base 0 with a positive exponent.
      {"0^5", 0, 5, Gives(0)},
      {"0^0.5", 0, 0.5L, Gives(0)},
      {"0^1e4000", 0, 1e4000L, Gives(0)},
      // Whole exponents: exact products.
      {"2^10", 2, 10, Gives(1024)},
      {"3^40", 3, 40, Gives(12157665459056928801.0L)},
      {"2^-3", 2, -3, Gives(0.125L)},
      {"-2^3", -2, 3, Gives(-8)},
      {"-2^-3", -2, -3, Gives(-0.125L)},
      {"-3^2", -3, 2, Gives(9)},
      {"2^16383", 2, 16383, Gives(std::ldexp(1.0L, 16383))},
      {"0.5^16445", 0.5L, 16445, Gives(std::numeric_limits<Extended>::denorm_min())},
      {"0.5^20000", 0.5L, 20000, Gives(0)},
      {"-1^2147483647", -1, 2147483647, Gives(-1)},
      {"-1^-2147483647", -1, -2147483647, Gives(-1)},
      {"-0.5^2147483647", -0.5L, 2147483647, Gives(0)},
      {"0^-1", 0, -1, Fails("EZeroDivide")},
      {"0.5^-20000", 0.5L, -20000, Fails("EZeroDivide")},
      {"2^16384", 2, 16384, Fails("EOverflow")},
      {"10^4933", 10, 4933, Fails("EOverflow")},
      {"-10^4933", -10, 4933, Fails("EOverflow")},
      {"2^-16384", 2, -16384, Fails("EOverflow")},
      {"1.5^2147483647", 1.5L, 2147483647, Fails("EOverflow")},
      {"nan^2", NaN, 2, Gives(NaN)},
      // Otherwise e^(exponent * ln base).
      {"2^0.5", 2, 0.5L, Gives(1.41421356237309504880L, Close)},
      {"e^1.5", E, 1.5L, Gives(4.48168907033806482260L, 1e-17L)},
      {"4^-0.5", 4, -0.5L, Gives(0.5L, Close)},
      {"1^1e30", 1, 1e30L, Gives(1)},
      {"0.5^2147483648", 0.5L, 2147483648.0L, Gives(0)},
      {"2^nan", 2, NaN, Gives(NaN)},
      {"2^2147483648", 2, 2147483648.0L, Fails("EOverflow")},
      {"-1^2147483648", -1, 2147483648.0L, Fails("EInvalidOp")},
      {"-8^(1/3)", -8, 1.0L / 3, Fails("EInvalidOp")},
      {"-2^0.5", -2, 0.5L, Fails("EInvalidOp")},
      {"0^-0.5", 0, -0.5L, Fails("EZeroDivide")},
      {"0^-3e9", 0, -3e9L, Fails("EZeroDivide")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectOutcome(Capture([&] { return PowerOf(c.base, c.exponent); }), c.expected);
  }
}

// A huge whole exponent is reached by squaring: the result agrees with the
// exponential form within the error of the base's own rounding.
TEST(PowerOfTest, HugeWholeExponentsAgreeWithTheExponentialForm) {
  const Extended base = 1.0000000001L;
  // 2147483647 has all of its 31 bits set, so squaring needs an extra multiplication for each bit.
  for (Extended exponent : {2e9L, -2e9L, 2147483647.0L, 1e9L + 1}) {
    SCOPED_TRACE(static_cast<double>(exponent));
    const Extended expected = std::exp(exponent * std::log1p(base - 1));
    // An error of 2^-64 in the base, about 5.4e-20, grows to about 1.1e-10 over an exponent of
    // 2e9, well within 1e-8.
    EXPECT_LE(std::fabs(PowerOf(base, exponent) - expected), 1e-8L * expected);
  }
}

// ---------------------------------------------------------------------------
// Round and ToDouble

TEST(RoundTest, RoundsHalvesToEvenWithinSixtyFourBits) {
  // int64_t runs from -2^63 to 2^63 - 1, so -twoTo63 still has a result while twoTo63 is already a
  // failure.
  const Extended twoTo63 = std::ldexp(1.0L, 63);
  // A half goes to the even neighbour: 1.5 and 2.5 both give 2. Values next to a half catch the
  // shortcut of adding 0.5 and cutting off the fraction: nextafter(0.5, 0) + 0.5 itself rounds to
  // 1, though the answer is 0.
  const struct {
    Extended value;
    int64_t rounded;
  } cases[] = {
      {0, 0},
      {0.5L, 0},
      {1.5L, 2},
      {2.5L, 2},
      {3.5L, 4},
      {-0.5L, 0},
      {-2.5L, -2},
      {-3.5L, -4},
      {2.4999999999L, 2},
      {-0.4L, 0},
      {1e18L, 1000000000000000000LL},
      {9223372036854775806.5L, 9223372036854775806LL},
      {9223372036854775807.0L, std::numeric_limits<int64_t>::max()},
      {-twoTo63, std::numeric_limits<int64_t>::min()},
      // Halves and near-halves on both sides of zero.
      {-1.5L, -2},
      {-4.5L, -4},
      {std::nextafter(0.5L, 0.0L), 0},
      {std::nextafter(-0.5L, -1.0L), -1},
      {std::nextafter(2.5L, 3.0L), 3},
      {4503599627370495.5L, 4503599627370496LL},    // 2^52 - 0.5
      {4503599627370496.5L, 4503599627370496LL},    // 2^52 + 0.5
      {-4503599627370497.5L, -4503599627370498LL},  // -(2^52 + 1.5)
      {9007199254740993.5L, 9007199254740994LL},    // 2^53 + 1.5
      // Around 2^62, the largest magnitude at which halves still exist, and
      // the step to whole numbers only above it.
      {4611686018427387903.5L, 4611686018427387904LL},
      {4611686018427387902.5L, 4611686018427387902LL},
      {-4611686018427387903.5L, -4611686018427387904LL},
      {-4611686018427387902.5L, -4611686018427387902LL},
      {4611686018427387904.0L, 4611686018427387904LL},
      {-4611686018427387904.0L, -4611686018427387904LL},
      {4611686018427387905.0L, 4611686018427387905LL},
      {-4611686018427387905.0L, -4611686018427387905LL},
      {4611686018427387904.5L, 4611686018427387904LL},
      {4611686018427387905.5L, 4611686018427387906LL},
      {-4611686018427387905.5L, -4611686018427387906LL},
      {9223372036854775807.0L - 0.5L, 9223372036854775806LL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.value));
    EXPECT_EQ(Round(c.value), c.rounded);
  }
  // -2^63 - 1 is the first value below the range, because neighbours beyond 2^63 lie 1 apart.
  for (Extended v : {twoTo63, -twoTo63 - 1, 1e19L, -1e30L, Inf, -Inf, NaN}) {
    SCOPED_TRACE(static_cast<double>(v));
    EXPECT_THROW(Round(v), EInvalidOp);
  }
}

TEST(ToDoubleTest, RaisesOverflowBeyondTheDoubleRange) {
  const Extended dblMax = DBL_MAX;
  // The gap between DBL_MAX and the double below it.
  const Extended ulp = std::ldexp(1.0L, 1023 - 52);
  // DBL_MAX plus a quarter of the gap rounds back to DBL_MAX. Plus half is a tie, and as DBL_MAX
  // has an odd mantissa the tie goes up to 2^1024 and overflows. A value too small becomes 0
  // without a failure; infinities and NaN pass through.
  const struct {
    const char* name;
    Extended value;
    Expected expected;
  } cases[] = {
      {"1.5", 1.5L, Gives(1.5L)},
      {"1e308", 1e308L, Gives(static_cast<Extended>(1e308))},
      {"max", dblMax, Gives(dblMax)},
      {"max + ulp/4", dblMax + ulp / 4, Gives(dblMax)},
      {"max + ulp/2", dblMax + ulp / 2, Fails("EOverflow")},
      {"-max - ulp/2", -dblMax - ulp / 2, Fails("EOverflow")},
      {"1e309", 1e309L, Fails("EOverflow")},
      {"-1e4000", -1e4000L, Fails("EOverflow")},
      {"1e-310", 1e-310L, Gives(static_cast<Extended>(1e-310))},
      {"1e-400", 1e-400L, Gives(0)},
      {"inf", Inf, Gives(Inf)},
      {"-inf", -Inf, Gives(-Inf)},
      {"nan", NaN, Gives(NaN)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Widening the double back to Extended is exact, so the shared comparison can be used.
    ExpectOutcome(Capture([&] { return static_cast<Extended>(ToDouble(c.value)); }), c.expected);
  }
}

}  // namespace
}  // namespace tracelon

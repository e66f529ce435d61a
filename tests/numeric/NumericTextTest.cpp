/*
 * Checks the conversions between numbers and text in both directions, the rounding to a decimal
 * place and the decimal separator that they share. The separator is state outside the functions,
 * so the tests set it through a SeparatorScope: the parameterized suites run once with ',' and
 * once with '.', the others set ',' where they need it. Tables of known pairs come first, then
 * round trips of random values, then texts of up to 100000 digits and halfway points whose exact
 * decimals WholeNumber computes. Refused text must leave the caller's number alone, which the
 * tests see by presetting -999.
 */
#include "SeparatorScope.h"
#include "numeric/NumericText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "numeric/Failures.h"

namespace tracelon {
namespace {

// An x87 extended value fills ten bytes; the rest of its storage is padding with no defined
// contents and must stay out of the comparison. Unlike ==, this tells -0 from 0.
bool SameBits(Extended a, Extended b) { return std::memcmp(&a, &b, 10) == 0; }

// Runs each test with ',' and with '.' as the decimal separator; the tables
// are written with ',' and translated for the other run.
class SeparatorTest : public ::testing::TestWithParam<char> {
 protected:
  // A member, so the separator is set before the test body runs and the scope lives as long as the
  // test.
  SeparatorScope separator_{GetParam()};

  // Translates every ',' of the text, so with '.' the table entry "1,2,3" becomes "1.2.3" and
  // still tests a second separator.
  static std::string Local(std::string text) {
    std::replace(text.begin(), text.end(), ',', GetParam());
    return text;
  }
  static char OtherSeparator() { return GetParam() == ',' ? '.' : ','; }
};

// GoogleTest accepts only letters, digits and underscores in the name of a parameter, so the two
// characters are spelled as words.
std::string SeparatorName(const ::testing::TestParamInfo<char>& info) {
  return info.param == ',' ? "Comma" : "Point";
}

// ---------------------------------------------------------------------------
// NumberToText

class NumberToTextTest : public SeparatorTest {};
INSTANTIATE_TEST_SUITE_P(BothSeparators, NumberToTextTest, ::testing::Values(',', '.'),
                         SeparatorName);

// The text is written with ',' and goes through Local() before it is compared.
struct NumberText {
  Extended value;
  const char* text;
};

// At most 15 significant digits are written. Values from 0,0001 up to, but not including, 1E15
// take the fixed form, others the scientific one. Leading zeros do not count as digits:
// 0,000123456789012346 has 15. 123456789012345678 keeps 1,23456789012345 and the rest, 678, rounds
// the last digit up to 6. Zero loses its sign.
TEST_P(NumberToTextTest, WritesFixedAndScientificForms) {
  const NumberText cases[] = {
      {0, "0"},
      {-0.0L, "0"},
      {1, "1"},
      {-0.5L, "-0,5"},
      {12.5L, "12,5"},
      {100, "100"},
      {1234567, "1234567"},
      {0.1L, "0,1"},
      {1.0L / 3, "0,333333333333333"},
      {2.0L / 3, "0,666666666666667"},
      {3.14159265358979323846L, "3,14159265358979"},
      {-3.14159265358979323846L, "-3,14159265358979"},
      {0.0001L, "0,0001"},
      {0.00012345678901234567L, "0,000123456789012346"},
      {0.00009999L, "9,999E-5"},
      {0.00001L, "1E-5"},
      {-0.00001L, "-1E-5"},
      {999999999999999.0L, "999999999999999"},
      {-999999999999999.0L, "-999999999999999"},
      {1e15L, "1E15"},
      {1.5e20L, "1,5E20"},
      {123456789012345678.0L, "1,23456789012346E17"},
      {-123456789012345678.0L, "-1,23456789012346E17"},
      {1e100L, "1E100"},
      {1e-100L, "1E-100"},
      {-2.5e-300L, "-2,5E-300"},
      {std::numeric_limits<Extended>::max(), "1,18973149535723E4932"},
      {std::numeric_limits<Extended>::min(), "3,36210314311209E-4932"},
      {std::numeric_limits<Extended>::denorm_min(), "3,64519953188247E-4951"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(NumberToText(c.value), Local(c.text));
  }
}

// The form is chosen after rounding: a value just below a bound that rounds
// up to it takes the form of the bound.
TEST_P(NumberToTextTest, ChoosesTheFormAfterRounding) {
  // 999999999999999,5 rounds to 1000000000000000 at 15 digits, which is 1E15 and no longer fixed,
  // while ,4 rounds down and stays fixed. 0,0000999999999999 has only twelve digits, so nothing is
  // rounded and it stays below the bound of 0,0001.
  const NumberText cases[] = {
      {999999999999999.5L, "1E15"},
      {-999999999999999.5L, "-1E15"},
      {999999999999999.4L, "999999999999999"},
      {0.000099999999999999999L, "0,0001"},
      {0.0000999999999999L, "9,99999999999E-5"},
      {0.99999999999999999L, "1"},
      {9.9999999999999999e-5L, "0,0001"},
      {9.99999999999999999e99L, "1E100"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(NumberToText(c.value), Local(c.text));
  }
}

// Exact halves in the 16th digit go to the even 15th digit.
TEST_P(NumberToTextTest, RoundsExactHalvesToEven) {
  // These values are exact in binary, so each is a true tie. In 12345678901234,25 the 15th digit
  // is 2, even, and stays; in 12345678901234,75 it is 7, odd, and becomes 8.
  const NumberText cases[] = {
      {100000000000000.5L, "100000000000000"},   {100000000000001.5L, "100000000000002"},
      {-100000000000002.5L, "-100000000000002"}, {12345678901234.25L, "12345678901234,2"},
      {12345678901234.75L, "12345678901234,8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(NumberToText(c.value), Local(c.text));
  }
}

// The sign is written for infinity but not for NAN. These words hold no separator, so Local() is
// not needed.
TEST_P(NumberToTextTest, WritesNonFiniteValues) {
  constexpr Extended inf = std::numeric_limits<Extended>::infinity();
  const Extended nan = std::numeric_limits<Extended>::quiet_NaN();
  EXPECT_EQ(NumberToText(inf), "INF");
  EXPECT_EQ(NumberToText(-inf), "-INF");
  EXPECT_EQ(NumberToText(nan), "NAN");
  EXPECT_EQ(NumberToText(-nan), "NAN");
}

// ---------------------------------------------------------------------------
// TryTextToNumber and TextToNumber

class TextToNumberTest : public SeparatorTest {};
INSTANTIATE_TEST_SUITE_P(BothSeparators, TextToNumberTest, ::testing::Values(',', '.'),
                         SeparatorName);

struct TextNumber {
  const char* text;
  Extended value;
};

// Blanks may surround the number, and digits may be missing on one side of the separator or on
// both: "," reads as 0. An exponent may have more digits than an integer type holds.
// "0E99999999999999999999" is still 0, and a result too small for the type becomes 0 and is not
// refused.
TEST_P(TextToNumberTest, ReadsEveryPartOfTheGrammar) {
  const TextNumber cases[] = {
      {"0", 0},
      {"7", 7},
      {"+7", 7},
      {"-7", -7},
      {"1,5", 1.5L},
      {"-0,5", -0.5L},
      {",5", 0.5L},
      {"5,", 5},
      {",", 0},
      {"-,", 0},
      {"0,1", 0.1L},
      {"0001,2500", 1.25L},
      {"  12  ", 12},
      {" -2,5e3 ", -2500},
      {"2,5E+3", 2500},
      {"1E-2", 0.01L},
      {"1e0", 1},
      {",5e1", 5},
      {"5,E1", 50},
      {"1E0000000000000000005", 1e5L},
      {"0E99999999999999999999", 0},
      {"1E-99999999999999999999", 0},
      {"3,14159265358979", 3.14159265358979L},
      {"1,23456789012346E17", 1.23456789012346e17L},
      {"1E4932", 1e4932L},
      {"1,18973149535723176502E4932", std::numeric_limits<Extended>::max()},
      {"3,64519953188247460253E-4951", std::numeric_limits<Extended>::denorm_min()},
      {"1E-5000", 0},
      {"-1E-5000", 0},
  };
  for (const auto& c : cases) {
    const std::string text = Local(c.text);
    SCOPED_TRACE(text);
    // A value that no case expects, so a call that returns true without storing a result is
    // noticed.
    Extended value = -999;
    ASSERT_TRUE(TryTextToNumber(text, value));
    // This comparison treats -0 and 0 as equal, so "-1E-5000" passes with either sign; the sign of
    // zero has its own test below.
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(TextToNumber(text), c.value);
  }
}

// Long digit strings and large powers of ten take a different road from
// short ones; both round once, to the nearest value, halves to even.
TEST_P(TextToNumberTest, RoundsToTheNearestValue) {
  // The expected values are the compiler's reading of the same literals. Above 2^64 a 64-bit
  // significand moves in steps of 2. So 2^64 + 1 is a tie and goes down to 2^64, a further digit
  // behind the separator tips it up, and 2^64 + 3 is a tie that goes up to 2^64 + 4, whose last
  // bit is even.
  const TextNumber cases[] = {
      {"1234567890123456789", 1234567890123456789.0L},
      {"12345678901234567890", 12345678901234567890.0L},
      {"123456789012345678901234567890", 123456789012345678901234567890.0L},
      {"1E27", 1e27L},
      {"1E28", 1e28L},
      {"1E-27", 1e-27L},
      {"1E-28", 1e-28L},
      {"0,1E-4000", 1e-4001L},
      {"8,5E-4940", 8.5e-4940L},
      // 2^64 + 1 lies halfway between 2^64 and 2^64 + 2.
      {"18446744073709551617", 18446744073709551616.0L},
      {"18446744073709551617,0000000001", 18446744073709551618.0L},
      {"18446744073709551619", 18446744073709551620.0L},
      {"9,0000000000000000001", 9.0000000000000000001L},
  };
  for (const auto& c : cases) {
    const std::string text = Local(c.text);
    SCOPED_TRACE(text);
    Extended value = -999;
    ASSERT_TRUE(TryTextToNumber(text, value));
    EXPECT_TRUE(SameBits(value, c.value)) << static_cast<double>(value);
  }
}

TEST_P(TextToNumberTest, KeepsTheSignOfZero) {
  Extended value = 1;
  ASSERT_TRUE(TryTextToNumber("-0", value));
  // signbit() is needed because -0 == 0 holds.
  EXPECT_TRUE(std::signbit(value));
  ASSERT_TRUE(TryTextToNumber("0", value));
  EXPECT_FALSE(std::signbit(value));
}

TEST_P(TextToNumberTest, RefusesEverythingElseAndLeavesTheValue) {
  // Among the less obvious refusals: a tab is not a blank, a sign must touch its number, and
  // hexadecimal belongs to TextToInteger. Overflow is refused while underflow is not: "1,2E4932"
  // lies just above the largest value, 1,1897E4932.
  const char* cases[] = {
      "",      " ",     "+",    "-",   "+-1",    "- 1",     "E5",       "e",
      ",,",    "1,2,3", ",1,",  "1 2", "1E",     "1E+",     "1E-",      "1E+-2",
      "1E2,5", "1E 2",  "1,5x", "x",   "0x10",   "$10",     "INF",      "-INF",
      "NAN",   "\t1",   "1\t",  "1;",  "1E4933", "-1E4933", "1,2E4932", "1E99999999999999999999",
      "1,5 ,",
  };
  for (const char* raw : cases) {
    const std::string text = Local(raw);
    SCOPED_TRACE(text);
    Extended value = -999;
    EXPECT_FALSE(TryTextToNumber(text, value));
    EXPECT_EQ(value, -999);
  }
}

// With ',' in force "1.5" is refused as a whole, not read as 1 up to the point. A lone separator
// reads as 0, but only the current one.
TEST_P(TextToNumberTest, CountsOnlyTheCurrentSeparator) {
  const std::string other = std::string("1") + OtherSeparator() + "5";
  Extended value = -999;
  EXPECT_FALSE(TryTextToNumber(other, value));
  EXPECT_FALSE(TryTextToNumber(std::string(1, OtherSeparator()), value));
  EXPECT_EQ(value, -999);
  EXPECT_TRUE(TryTextToNumber(Local("1,5"), value));
  EXPECT_EQ(value, 1.5L);
}

TEST_P(TextToNumberTest, TextToNumberRaisesConvertErrorNamingTheText) {
  const char* cases[] = {"abc", "", "1,2,3", " 5 x", "1E5000"};
  for (const char* raw : cases) {
    const std::string text = Local(raw);
    SCOPED_TRACE(text);
    try {
      TextToNumber(text);
      // Reached only when nothing was thrown; without it a call that accepts the text would pass.
      ADD_FAILURE() << "no failure raised";
    } catch (const EConvertError& failure) {
      // The message quotes the text as it was given, so " 5 x" keeps its leading blank.
      EXPECT_EQ(std::string(failure.what()), "'" + text + "' is not a valid floating point value");
      EXPECT_STREQ(failure.ClassName(), "EConvertError");
    }
  }
}

// ---------------------------------------------------------------------------
// Round trips

std::string DigitsOf(const std::string& text) {
  // Reduces a number's text to its significant digits, so that fixed and scientific forms can be
  // compared: "-0,0012" gives "12" and "1,5E20" gives "15". A zero gives an empty string.
  std::string digits;
  for (char c : text) {
    // Stops here so that the digits of the exponent are not taken for digits of the number.
    if (c == 'E') break;
    // A zero is skipped only while no other digit has been found; zeros inside the number are
    // kept.
    if (c >= '0' && c <= '9' && !(digits.empty() && c == '0')) digits += c;
  }
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  return digits;
}

class RoundTripTest : public SeparatorTest {};
INSTANTIATE_TEST_SUITE_P(BothSeparators, RoundTripTest, ::testing::Values(',', '.'), SeparatorName);

// Every decimal of 15 significant digits reads to a value that is written
// back with the same digits, and that text reads to the same value.
TEST_P(RoundTripTest, FifteenDigitDecimalsSurvive) {
  // The fixed seed gives the same 20000 values on each run, so a failure can be repeated.
  std::mt19937_64 random(20261221);
  for (int i = 0; i < 20000; ++i) {
    // 10^14 plus a remainder below 9 * 10^14 lies between 100000000000000 and 999999999999999, so
    // it has exactly 15 digits.
    const uint64_t mantissa = 100000000000000ULL + random() % 900000000000000ULL;
    // Gives -4930 to 4929, which keeps the values inside the normal range, where the full
    // precision is available.
    const int exponent = static_cast<int>(random() % 9860) - 4930;
    const bool negative = random() % 2 == 0;
    // The mantissa is written as a whole number, hence the 14 taken from the exponent:
    // 123456789012345 with exponent 3 becomes 123456789012345E-11, or 1234,56789012345. No
    // separator occurs, so Local() is not needed.
    const std::string source =
        (negative ? "-" : "") + std::to_string(mantissa) + "E" + std::to_string(exponent - 14);
    SCOPED_TRACE(source);
    Extended value = 0;
    ASSERT_TRUE(TryTextToNumber(source, value));
    const std::string text = NumberToText(value);
    // DigitsOf() drops trailing zeros, so the expected digits must lose theirs too.
    std::string expectedDigits = std::to_string(mantissa);
    while (expectedDigits.back() == '0') expectedDigits.pop_back();
    EXPECT_EQ(DigitsOf(text), expectedDigits) << text;
    EXPECT_EQ(text[0] == '-', negative) << text;
    Extended back = 0;
    ASSERT_TRUE(TryTextToNumber(text, back)) << text;
    ASSERT_TRUE(SameBits(back, value)) << text;
  }
}

// Any value is written within half a unit of its 15th digit, and the text
// is a fixed point of writing and reading.
TEST_P(RoundTripTest, ArbitraryValuesAreWrittenToFifteenDigits) {
  std::mt19937_64 random(4932);
  for (int i = 0; i < 20000; ++i) {
    // Setting the top bit puts the integer in [2^63, 2^64), so the fraction lies in [0,5; 1) and
    // uses all 64 bits of the significand.
    const Extended fraction = std::ldexp(static_cast<Extended>(random() | (1ULL << 63)), -64);
    // Gives -16000 to 15999, inside the exponent range of normal values, so scaling by it loses no
    // bits.
    const int binaryExponent = static_cast<int>(random() % 32000) - 16000;
    const Extended value = (random() % 2 ? -1 : 1) * std::ldexp(fraction, binaryExponent);
    const std::string text = NumberToText(value);
    SCOPED_TRACE(text);
    Extended back = 0;
    ASSERT_TRUE(TryTextToNumber(text, back));
    // Half a unit of the 15th digit weighs most when the number starts with 1: 0,5E-14 of the
    // value, or 5E-15. The small excess leaves room for the rounding when the text is read back.
    EXPECT_LE(std::fabs(back - value), 5.0001e-15L * std::fabs(value));
    EXPECT_EQ(std::signbit(back), std::signbit(value));
    EXPECT_EQ(NumberToText(back), text);
  }
}

// ---------------------------------------------------------------------------
// Huge texts

TEST(TextToNumberHugeTest, ReadsLongDigitStrings) {
  const SeparatorScope comma(',');
  const std::string zeros(100000, '0');
  const std::string nines(100000, '9');
  // Digits and exponent may each lie far outside the range while the number itself does not: 1
  // with 100000 zeros and E-100000 is 1. "0," with 100000 nines is so near 1 that it rounds to it.
  const struct {
    std::string text;
    Extended value;
  } cases[] = {
      {zeros, 0},
      {"0," + nines, 1},
      {"1" + zeros + "E-100000", 1},
      {"0," + zeros + "1E100001", 1},
      {zeros + "2,5", 2.5L},
  };
  for (const auto& c : cases) {
    Extended value = -999;
    ASSERT_TRUE(TryTextToNumber(c.text, value));
    EXPECT_EQ(value, c.value);
  }
  Extended value = -999;
  // 100000 nines are close to 1E100000 and overflow. The two texts after it go wrong only at their
  // far end, so the reader must get there before it stores a result.
  EXPECT_FALSE(TryTextToNumber(nines, value));
  EXPECT_FALSE(TryTextToNumber(nines + "x", value));
  EXPECT_FALSE(TryTextToNumber(zeros + ",0,", value));
  EXPECT_EQ(value, -999);
}

// 1 + 2^-64 lies halfway between 1 and the next value: a nonzero digit far
// beyond any digit that usually matters decides the rounding.
TEST(TextToNumberHugeTest, ADistantDigitDecidesAHalfway) {
  const SeparatorScope comma(',');
  const std::string half = "1,0000000000000000000542101086242752217003726400434970855712890625";
  // The step above 1 with a 64-bit significand is 2^-63, so half of it is the 2^-64 that the
  // decimal adds.
  const Extended next = 1 + std::ldexp(1.0L, -63);
  Extended value = 0;
  ASSERT_TRUE(TryTextToNumber(half, value));
  // The tie goes to 1, whose last bit is even. Added zeros change nothing, but a 1 behind 50000 of
  // them lifts the number above the half, and so to the next value.
  EXPECT_EQ(value, 1);
  ASSERT_TRUE(TryTextToNumber(half + std::string(50000, '0'), value));
  EXPECT_EQ(value, 1);
  ASSERT_TRUE(TryTextToNumber(half + std::string(50000, '0') + "1", value));
  EXPECT_EQ(value, next);
  ASSERT_TRUE(TryTextToNumber(half + std::string(50000, '0') + "1E0", value));
  EXPECT_EQ(value, next);
}

// A whole number in decimal, built by multiplying and adding small numbers.
class WholeNumber {
 public:
  explicit WholeNumber(uint32_t value) : limbs_{value} {}

  // Multiplies limb by limb, from the lowest, and passes the excess upwards. The 64-bit product
  // has room for a 32-bit limb, a 32-bit factor and the carry.
  WholeNumber& MultiplyAdd(uint32_t factor, uint32_t addend) {
    uint64_t carry = addend;
    for (auto& limb : limbs_) {
      const uint64_t product = static_cast<uint64_t>(limb) * factor + carry;
      limb = static_cast<uint32_t>(product % LimbBase);
      carry = product / LimbBase;
    }
    // The carry left over can exceed one limb, since a factor may be larger than LimbBase, so it
    // may add more than one new limb.
    while (carry != 0) {
      limbs_.push_back(static_cast<uint32_t>(carry % LimbBase));
      carry /= LimbBase;
    }
    return *this;
  }

  WholeNumber& MultiplyByPower(uint32_t base, int exponent) {
    for (int i = 0; i < exponent; ++i) MultiplyAdd(base, 0);
    return *this;
  }

  // The highest limb is written as it is, the others padded to nine digits, or their inner zeros
  // would be lost: the limbs 5 and 1 give "1000000005".
  std::string Text() const {
    std::string text = std::to_string(limbs_.back());
    for (auto limb = limbs_.rbegin() + 1; limb != limbs_.rend(); ++limb) {
      const std::string part = std::to_string(*limb);
      text += std::string(9 - part.size(), '0') + part;
    }
    return text;
  }

 private:
  // 10^9 is the largest power of ten that fits in 32 bits. Each limb then stands for nine decimal
  // digits, and Text() needs no division of the whole number.
  static constexpr uint64_t LimbBase = 1000000000;
  // Lowest limb first and never empty, which Text() relies on when it reads the last one.
  std::vector<uint32_t> limbs_;
};

// The exact decimals of the two most demanding halfway points: half the
// smallest denormal, with more than 11000 significant digits, and the point
// between the largest value and the first beyond the range.
TEST(TextToNumberHugeTest, ExactHalfwayPointsRoundToEven) {
  const SeparatorScope comma(',');
  constexpr Extended denormMin = std::numeric_limits<Extended>::denorm_min();

  // 2^-16446 = 5^16446 / 10^16446.
  const std::string fifths = WholeNumber(1).MultiplyByPower(5, 16446).Text();
  // 5^16446 has 11496 digits, so 4950 zeros go before it to make 16446 decimal places.
  const std::string half = "0," + std::string(16446 - fifths.size(), '0') + fifths;
  Extended value = -999;
  ASSERT_TRUE(TryTextToNumber(half, value));
  // A tie between 0 and the smallest denormal goes to 0, which is even. Any nonzero digit added at
  // the end lies above the tie and gives the denormal instead.
  EXPECT_EQ(value, 0);
  ASSERT_TRUE(TryTextToNumber(half + "1", value));
  EXPECT_EQ(value, denormMin);
  ASSERT_TRUE(TryTextToNumber(half + "0000", value));
  EXPECT_EQ(value, 0);

  // (2^65 - 1) * 2^16319: the largest value plus half its last unit. Its
  // last digit is even and not 0.
  WholeNumber beyond(0xffffffffu);
  // Builds 2^65 - 1 with 32-bit factors: (2^32 - 1) * 2^31 + 2^31 - 1 = 2^63 - 1, and that times 4
  // plus 3 is 2^65 - 1.
  beyond.MultiplyAdd(0x80000000u, 0x7fffffffu).MultiplyAdd(4, 3);
  const std::string threshold = beyond.MultiplyByPower(2, 16319).Text();
  std::string below = threshold;
  // Lowering the last digit needs no borrow because it is not 0. With the nines added, the text
  // lies 10^-10 below the threshold.
  below.back() = static_cast<char>(below.back() - 1);
  below += ",9999999999";
  value = -999;
  // The tie would round to the even neighbour, 2^16384, which is beyond the range, so the text is
  // refused. The text just below it rounds to the largest value.
  EXPECT_FALSE(TryTextToNumber(threshold, value));
  EXPECT_EQ(value, -999);
  ASSERT_TRUE(TryTextToNumber(below, value));
  EXPECT_EQ(value, std::numeric_limits<Extended>::max());
}

// ---------------------------------------------------------------------------
// TextToInteger and IntegerToText

struct IntegerCase {
  const char* text;
  int32_t value;
};

// Hexadecimal is marked by $ or 0x in either case of the letters, with the sign in front of the
// mark. Leading blanks are allowed. -$80000000 is the smallest 32-bit value and must be read
// although its magnitude does not fit in the positive range.
TEST(TextToIntegerTest, ReadsDecimalAndHexadecimal) {
  const IntegerCase cases[] = {
      {"0", 0},
      {"123", 123},
      {"-42", -42},
      {"+7", 7},
      {"   15", 15},
      {"007", 7},
      {"2147483647", 2147483647},
      {"-2147483648", std::numeric_limits<int32_t>::min()},
      {"$FF", 255},
      {"$ff", 255},
      {"-$10", -16},
      {" $7FFFFFFF", 2147483647},
      {"-$80000000", std::numeric_limits<int32_t>::min()},
      {"0x1A", 26},
      {"0X1a", 26},
      {"-0x10", -16},
      {"0x0000000000000000001", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(TextToInteger(c.text), c.value);
  }
}

TEST(TextToIntegerTest, RaisesConvertErrorForAnythingElse) {
  // Unlike TryTextToNumber, a trailing blank is refused. Hexadecimal follows the signed range too:
  // $80000000 is 2147483648, one above the largest value, and does not wrap to a negative number.
  const char* cases[] = {
      "",
      " ",
      "-",
      "+",
      "$",
      "0x",
      "x10",
      "FF",
      "12 ",
      "1 2",
      "1,5",
      "1.5",
      "1e3",
      "--1",
      "- 1",
      "$-1",
      "0x$1",
      "$G",
      "2147483648",
      "-2147483649",
      "$80000000",
      "0x100000000",
      "99999999999999999999",
      "\t1",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    try {
      TextToInteger(text);
      ADD_FAILURE() << "no failure raised";
    } catch (const EConvertError& failure) {
      EXPECT_EQ(std::string(failure.what()),
                std::string("'") + text + "' is not a valid integer value");
    }
  }
}

// The argument is 64 bits wide. The smallest value is tested because its magnitude has no positive
// counterpart in the type.
TEST(IntegerToTextTest, WritesDecimal) {
  EXPECT_EQ(IntegerToText(0), "0");
  EXPECT_EQ(IntegerToText(17), "17");
  EXPECT_EQ(IntegerToText(-5), "-5");
  EXPECT_EQ(IntegerToText(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
  EXPECT_EQ(IntegerToText(std::numeric_limits<int64_t>::max()), "9223372036854775807");
}

// ---------------------------------------------------------------------------
// RoundToDigits

struct RoundingCase {
  double value;
  int digits;
  double rounded;
  const char* text;  // as NumberToText writes the result with ','
};

TEST(RoundToDigitsTest, RoundsToTheDigitHalvesToEven) {
  const SeparatorScope comma(',');
  // The digit argument is a power of ten: the value is divided by it, rounded to a whole number
  // and multiplied back. 1250 with 2 gives 12,5, a tie, so 12 and then 1200. 123456 with 258
  // counts as 2: 1234,56 becomes 1235 and then 123500. A quotient near 0 gives 0 without a sign,
  // as for -0,001.
  const RoundingCase cases[] = {
      {1.41421356, -4, 1.4142, "1,4142"},
      {1.4, -4, 1.4, "1,4"},
      {3.14159, -2, 3.14, "3,14"},
      {-3.14159, -2, -3.14, "-3,14"},
      {2.5, 0, 2, "2"},
      {3.5, 0, 4, "4"},
      {-2.5, 0, -2, "-2"},
      {0.375, -2, 0.38, "0,38"},
      {0.125, -2, 0.12, "0,12"},
      {1234.5, 1, 1230, "1230"},
      {1250, 2, 1200, "1200"},
      {-0.001, -2, 0, "0"},
      {0, -2, 0, "0"},
      {1e-300, -2, 0, "0"},
      // The digit argument is taken modulo 256 as a signed byte.
      {3.14159, 254, 3.14, "3,14"},
      {3.14159, -258, 3.14, "3,14"},
      {123456, 258, 123500, "123500"},
      {1.5, -200, 0, "0"},  // -200 is 56: rounds to multiples of 10^56
      {9.2e18, 0, 9.2e18, "9,2E18"},
      {1e100, 127, 0, "0"},
      {1.5e140, 127, 1.5e140, "1,5E140"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " to " << c.digits);
    const double rounded = RoundToDigits(c.value, c.digits);
    EXPECT_DOUBLE_EQ(rounded, c.rounded);
    // The text is checked as well, because it would show a stray last digit or a negative sign
    // that the tolerant comparison above lets through.
    EXPECT_EQ(NumberToText(rounded), c.text);
  }
}

// The rounded quotient is a 64-bit integer; one that does not fit is an
// invalid operation.
TEST(RoundToDigitsTest, RaisesInvalidOpWhenTheQuotientLeavesSixtyFourBits) {
  // The limit is 2^63, about 9,22E18, so 9,2E18 passes in the table above and 9,3E18 fails here.
  // It applies to the quotient, not the value: 1E20 to two decimals would need 1E22, and 1,5 with
  // 200, taken as -56, would need 1,5E56.
  const struct {
    double value;
    int digits;
  } cases[] = {
      {1.5, 200},  // 200 is -56
      {1e20, -2},
      {9.3e18, 0},
      {-9.3e18, 0},
      {1e300, -128},
      {std::numeric_limits<double>::infinity(), -2},
      {std::numeric_limits<double>::quiet_NaN(), -2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " to " << c.digits);
    EXPECT_THROW(RoundToDigits(c.value, c.digits), EInvalidOp);
  }
}

// ---------------------------------------------------------------------------
// Decimal separator

TEST(DecimalSeparatorTest, IsCommaOrPoint) {
  const SeparatorScope comma(',');
  EXPECT_EQ(DecimalSeparator(), ',');
  SetDecimalSeparator('.');
  EXPECT_EQ(DecimalSeparator(), '.');
  // A character other than ',' and '.' selects ','. Since '.' was in force just before, this shows
  // a fallback and not the earlier separator being kept.
  SetDecimalSeparator(';');
  EXPECT_EQ(DecimalSeparator(), ',');
}

}  // namespace
}  // namespace tracelon

namespace tracelon {
namespace {

// The digits and exponent that the significant forms of the iteration table
// and the derivatives' constants are written from: of the exact binary value
// (0,1 shows its 21st digit, 0,0078125 = 2^-7 rounds its half to even).
TEST(SignificantDigitsTest, RoundFromTheExactValueAndDropTrailingZeros) {
  // The first digit has the weight 10^exponent: 1234,56 to four digits is "1235" with 3, read as
  // 1,235E3. The sign is not part of the digits, so -0,0078125 gives "7812", and zero gives "0"
  // with 0.
  const struct {
    Extended value;
    int significant;
    const char* digits;
    int exponent;
  } cases[] = {
      {1234.56L, 4, "1235", 3},
      {0.05L, 4, "5", -2},
      {-0.0078125L, 4, "7812", -3},
      {0, 4, "0", 0},
      {0.1L, 21, "100000000000000000001", -1},
      {1e20L, 15, "1", 20},
      {2.5L, 1, "2", 0},
      {3.5L, 1, "4", 0},
  };
  for (const auto& known : cases) {
    std::string digits;
    // No case expects 99, so an exponent that was never set is noticed.
    int exponent = 99;
    SignificantDigits(known.value, known.significant, digits, exponent);
    EXPECT_EQ(digits, known.digits) << static_cast<double>(known.value);
    EXPECT_EQ(exponent, known.exponent) << static_cast<double>(known.value);
  }
}

}  // namespace
}  // namespace tracelon

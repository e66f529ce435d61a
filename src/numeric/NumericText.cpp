#include "numeric/NumericText.h"

#include <locale.h>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "numeric/Failures.h"

namespace tracelon {

namespace {

char decimalSeparator = ',';

// The C library's conversions follow the process locale (which Qt sets from
// the environment); the parser always hands them "C" text.
locale_t CLocale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return locale;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// 10^0 ... 10^27 are exact in the extended format (5^27 < 2^64).
constexpr int MaxExactPower = 27;

constexpr std::array<Extended, MaxExactPower + 1> MakeExactPowers() {
  std::array<Extended, MaxExactPower + 1> powers{};
  Extended p = 1;
  for (auto& power : powers) {
    power = p;
    p *= 10;
  }
  return powers;
}

constexpr std::array<Extended, MaxExactPower + 1> ExactPowers = MakeExactPowers();

// Significant digits kept when reading a number. The exact decimal expansion
// of any halfway point between two neighbouring extended values has fewer
// significant digits than this, so the digits kept plus one sticky digit for
// whatever nonzero digits were dropped round exactly as the whole text.
constexpr std::size_t MaxKeptDigits = 20000;

// Beyond this magnitude an exponent's only effect is overflow or zero.
constexpr int64_t ExponentLimit = 1000000000;

// Decimal exponents of the leading digit outside the extended range: 10^4933
// exceeds the largest value, 10^-4952 is below half the smallest denormal.
constexpr int64_t OverflowExponent = 4933;
constexpr int64_t ZeroExponent = -4953;

// The value of digits * 10^scale, rounded once. digits has no leading or
// trailing zeros. False when it lies beyond the extended range.
bool DecimalToExtended(const std::string& digits, int64_t scale, Extended& value) {
  const int64_t leadingExponent = scale + static_cast<int64_t>(digits.size()) - 1;
  if (leadingExponent >= OverflowExponent) return false;
  if (leadingExponent <= ZeroExponent) {
    value = 0;
    return true;
  }
  if (digits.size() <= 19 && scale >= -MaxExactPower && scale <= MaxExactPower) {
    // Both factors are exact, so the one operation rounds correctly.
    uint64_t mantissa = 0;
    for (char c : digits) mantissa = mantissa * 10 + static_cast<uint64_t>(c - '0');
    const Extended m = static_cast<Extended>(mantissa);
    value = scale >= 0 ? m * ExactPowers[scale] : m / ExactPowers[-scale];
    return true;
  }
  std::string text = digits;
  text += 'e';
  text += std::to_string(scale);
  const Extended result = strtold_l(text.c_str(), nullptr, CLocale());
  if (std::isinf(result)) return false;
  value = result;
  return true;
}

}  // namespace

char DecimalSeparator() { return decimalSeparator; }

void SetDecimalSeparator(char separator) { decimalSeparator = separator == '.' ? '.' : ','; }

void SignificantDigits(Extended value, int significant, std::string& digits, int& exponent) {
  // The C library's decimal point is skipped, whatever the process locale.
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*Le", significant - 1, std::fabs(value));
  digits.clear();
  const char* p = buffer;
  for (; *p != '\0' && *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9') digits += *p;
  }
  exponent = *p == 'e' ? std::atoi(p + 1) : 0;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

std::string NumberToText(Extended value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (value == 0) return "0";

  // 15 significant digits, rounded from the exact binary value.
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.14Le", std::fabs(value));
  char digits[16];
  int count = 0;
  const char* p = buffer;
  for (; *p != '\0' && *p != 'e'; ++p) {
    if (IsDigit(*p) && count < 15) digits[count++] = *p;
  }
  const int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
  while (count > 1 && digits[count - 1] == '0') --count;

  std::string text;
  text.reserve(32);
  if (value < 0) text += '-';
  const char separator = DecimalSeparator();
  if (exponent >= -4 && exponent < 15) {
    if (exponent >= 0) {
      for (int i = 0; i <= exponent; ++i) text += i < count ? digits[i] : '0';
      if (count > exponent + 1) {
        text += separator;
        text.append(digits + exponent + 1, digits + count);
      }
    } else {
      text += '0';
      text += separator;
      text.append(static_cast<std::size_t>(-exponent - 1), '0');
      text.append(digits, digits + count);
    }
  } else {
    text += digits[0];
    if (count > 1) {
      text += separator;
      text.append(digits + 1, digits + count);
    }
    text += 'E';
    text += std::to_string(exponent);
  }
  return text;
}

bool TryTextToNumber(std::string_view text, Extended& value) {
  const char separator = DecimalSeparator();
  const std::size_t size = text.size();
  std::size_t i = 0;
  while (i < size && text[i] == ' ') ++i;

  bool negative = false;
  if (i < size && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }

  // value = digits * 10^scale; digits without leading zeros.
  std::string digits;
  int64_t scale = 0;
  bool anyMantissa = false;
  bool afterSeparator = false;
  bool droppedNonZero = false;
  for (; i < size; ++i) {
    const char c = text[i];
    if (IsDigit(c)) {
      anyMantissa = true;
      if (digits.empty() && c == '0') {
        if (afterSeparator) --scale;
      } else if (digits.size() < MaxKeptDigits) {
        digits += c;
        if (afterSeparator) --scale;
      } else {
        droppedNonZero = droppedNonZero || c != '0';
        if (!afterSeparator) ++scale;
      }
    } else if (c == separator && !afterSeparator) {
      anyMantissa = true;
      afterSeparator = true;
    } else {
      break;
    }
  }
  if (!anyMantissa) return false;

  if (i < size && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    bool negativeExponent = false;
    if (i < size && (text[i] == '+' || text[i] == '-')) {
      negativeExponent = text[i] == '-';
      ++i;
    }
    if (i >= size || !IsDigit(text[i])) return false;
    int64_t exponent = 0;
    for (; i < size && IsDigit(text[i]); ++i) {
      if (exponent < ExponentLimit) exponent = exponent * 10 + (text[i] - '0');
    }
    scale += negativeExponent ? -exponent : exponent;
  }

  while (i < size && text[i] == ' ') ++i;
  if (i != size) return false;

  if (droppedNonZero) {
    digits += '1';
    --scale;
  }
  while (!digits.empty() && digits.back() == '0') {
    digits.pop_back();
    ++scale;
  }
  Extended magnitude = 0;
  if (!digits.empty() && !DecimalToExtended(digits, scale, magnitude)) return false;
  value = negative ? -magnitude : magnitude;
  return true;
}

Extended TextToNumber(std::string_view text) {
  Extended value = 0;
  if (!TryTextToNumber(text, value)) {
    throw EConvertError("'" + std::string(text) + "' is not a valid floating point value");
  }
  return value;
}

int32_t TextToInteger(std::string_view text) {
  const auto fail = [text]() {
    return EConvertError("'" + std::string(text) + "' is not a valid integer value");
  };
  const std::size_t size = text.size();
  std::size_t i = 0;
  while (i < size && text[i] == ' ') ++i;
  bool negative = false;
  if (i < size && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  unsigned base = 10;
  if (i < size && text[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < size && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i >= size) throw fail();

  // The magnitude, up to one past the largest one that fits.
  const uint64_t limit = negative ? 2147483648ULL : 2147483647ULL;
  uint64_t magnitude = 0;
  for (; i < size; ++i) {
    const char c = text[i];
    unsigned digit;
    if (IsDigit(c)) {
      digit = static_cast<unsigned>(c - '0');
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = static_cast<unsigned>(c - 'a' + 10);
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      digit = static_cast<unsigned>(c - 'A' + 10);
    } else {
      throw fail();
    }
    magnitude = magnitude * base + digit;
    if (magnitude > limit) throw fail();
  }
  return static_cast<int32_t>(negative ? -static_cast<int64_t>(magnitude)
                                       : static_cast<int64_t>(magnitude));
}

std::string IntegerToText(int64_t value) { return std::to_string(value); }

namespace {

// 10^d for d = -128 ... 127, each the double nearest to the power.
const std::array<double, 256>& DoublePowersOfTen() {
  static const std::array<double, 256> powers = [] {
    std::array<double, 256> table{};
    for (int d = -128; d <= 127; ++d) {
      char text[16];
      std::snprintf(text, sizeof text, "1e%d", d);
      table[static_cast<std::size_t>(d + 128)] = strtod_l(text, nullptr, CLocale());
    }
    return table;
  }();
  return powers;
}

}  // namespace

double RoundToDigits(double value, int digits) {
  const int d = static_cast<int8_t>(static_cast<uint8_t>(digits & 0xff));
  const double factor = DoublePowersOfTen()[static_cast<std::size_t>(d + 128)];
  const double scaled = std::nearbyint(value / factor);
  // The rounded quotient is taken as a 64-bit integer.
  if (!(scaled >= -9223372036854775808.0 && scaled < 9223372036854775808.0)) {
    throw EInvalidOp();
  }
  return scaled * factor;
}

}  // namespace tracelon

// Number texts on any bytes. The first byte picks the decimal separator; the
// rest is read as a number text and as a whole-number text, and the same
// bytes taken as an extended value and as a double go through NumberToText
// and RoundToDigits. A number that reads must write a text that reads back to
// the same text, equal to the rounding without text; the checked failures
// are EConvertError and EInvalidOp, anything else is a finding.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "formula/fast/DecimalRounding.h"
#include "numeric/Failures.h"
#include "numeric/NumericText.h"

namespace {

using tracelon::Extended;

[[noreturn]] void Finding(const char* what, std::string_view text) {
  std::fprintf(stderr, "%s: \"%.*s\"\n", what, static_cast<int>(text.size()), text.data());
  std::abort();
}

bool SameBits(Extended a, Extended b) { return std::memcmp(&a, &b, 10) == 0; }

// A value's text reads back, writes the same text again, and gives the value
// that the rounding without text gives.
void CheckWrittenValue(Extended value) {
  const std::string text = tracelon::NumberToText(value);
  if (std::isnan(value)) {
    if (text != "NAN") Finding("not-a-number written as", text);
    return;
  }
  if (std::isinf(value)) {
    if (text != (value < 0 ? "-INF" : "INF")) Finding("infinity written as", text);
    return;
  }
  Extended back = 0;
  if (!tracelon::TryTextToNumber(text, back)) Finding("a written number does not read back", text);
  if (tracelon::NumberToText(back) != text) Finding("a number text changes on reading back", text);
  const Extended rounded = tracelon::RoundTo15Digits(value);
  if (!SameBits(rounded, back)) Finding("rounding without text differs from the text", text);
}

void CheckNumberText(std::string_view text) {
  Extended value = 0;
  const bool read = tracelon::TryTextToNumber(text, value);
  try {
    const Extended raised = tracelon::TextToNumber(text);
    if (!read) Finding("TextToNumber reads what TryTextToNumber refuses", text);
    if (!SameBits(raised, value)) Finding("TextToNumber and TryTextToNumber differ", text);
  } catch (const tracelon::EConvertError&) {
    if (read) Finding("TextToNumber refuses what TryTextToNumber reads", text);
  }
  if (!read) return;
  if (!std::isfinite(value)) Finding("a number text reads as no finite value", text);
  CheckWrittenValue(value);
}

void CheckIntegerText(std::string_view text) {
  int32_t value = 0;
  try {
    value = tracelon::TextToInteger(text);
  } catch (const tracelon::EConvertError&) {
    return;
  }
  const std::string written = tracelon::IntegerToText(value);
  if (tracelon::TextToInteger(written) != value) Finding("a whole number does not read back", text);
}

// The bytes as an extended value. Only the encodings that arithmetic makes:
// the explicit integer bit is set exactly when the exponent is not zero.
Extended ExtendedFrom(const std::uint8_t* bytes) {
  std::uint8_t raw[16] = {};
  std::memcpy(raw, bytes, 10);
  const bool zeroExponent = raw[8] == 0 && (raw[9] & 0x7f) == 0;
  raw[7] = zeroExponent ? (raw[7] & 0x7f) : (raw[7] | 0x80);
  Extended value = 0;
  std::memcpy(&value, raw, 10);
  return value;
}

void CheckRounding(double value, int digits) {
  double rounded = 0;
  try {
    rounded = tracelon::RoundToDigits(value, digits);
  } catch (const tracelon::EInvalidOp&) {
    return;
  }
  if (!std::isfinite(value) || !std::isfinite(rounded)) {
    Finding("RoundToDigits passes a value it cannot round", tracelon::NumberToText(value));
  }
  // No farther from the value than half the unit it rounds to, give or take
  // the rounding of the two double operations.
  const int d = static_cast<int8_t>(static_cast<uint8_t>(digits & 0xff));
  const long double unit = std::pow(10.0L, d);
  const long double slack =
      4 * (std::fabs(static_cast<long double>(value)) + std::fabs(rounded)) * 0x1p-53L + 0x1p-1070L;
  if (std::fabs(static_cast<long double>(rounded) - value) > unit / 2 * (1 + 0x1p-50L) + slack) {
    Finding("RoundToDigits moves the value too far", tracelon::NumberToText(value));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  tracelon::SetDecimalSeparator((data[0] & 1) != 0 ? '.' : ',');
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  CheckNumberText(text);
  CheckIntegerText(text);
  if (size >= 11) CheckWrittenValue(ExtendedFrom(data + 1));
  if (size >= 9) {
    double value = 0;
    std::memcpy(&value, data + 1, 8);
    CheckRounding(value, static_cast<int8_t>(data[0]));
  }
  return 0;
}

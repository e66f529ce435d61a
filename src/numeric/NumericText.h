// Numbers as text: the forms the formula engine writes and reads back, the
// range and step fields, the results table. All conversions use one
// process-wide decimal separator.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace tracelon {

// The extended value: 80-bit x87 format with a 64-bit mantissa.
using Extended = long double;
static_assert(std::numeric_limits<Extended>::digits == 64,
              "Extended must be the 80-bit format with a 64-bit mantissa");

// ',' or '.'; ',' until set. The program sets it once at start-up from the
// user's locale; tests and the command line set it directly. Any character
// other than '.' sets ','.
char DecimalSeparator();
void SetDecimalSeparator(char separator);

// Rounded to 15 significant digits from the exact binary value (halves to
// even), trailing zeros dropped; fixed form when 0.0001 <= |rounded| < 1e15,
// otherwise one digit, the fraction digits and the exponent: "12,5", "100",
// "0,0001", "1E-5", "1,5E20", "-0,5", "0" (also for -0), "INF", "-INF", "NAN".
std::string NumberToText(Extended value);

// Optional blanks (spaces), optional sign, digits with at most one separator
// (at least one digit or the separator), optional E/e with optional sign and
// at least one digit, optional blanks. The value is the nearest extended value
// to the decimal; one too small for the extended range reads as 0 or a
// denormal. False (and value untouched) for anything else or for a value
// beyond the extended range. Never raises; linear in the length of the text.
bool TryTextToNumber(std::string_view text, Extended& value);

// As TryTextToNumber; raises EConvertError
// "'<text>' is not a valid floating point value" on failure.
Extended TextToNumber(std::string_view text);

// Optional leading blanks and sign, then decimal digits, or hexadecimal ones
// after "$", "0x" or "0X"; raises EConvertError
// "'<text>' is not a valid integer value" for anything else and for a value
// outside the 32-bit range.
int32_t TextToInteger(std::string_view text);
std::string IntegerToText(int64_t value);

// The `significant` first significant digits of |value| (1 ... 30), rounded
// from the exact binary value (halves to even), trailing zeros dropped ("0"
// for 0), and the decimal exponent of the first: 1234,56 with 4 gives "1235"
// and 3, 0,05 gives "5" and -2. Independent of the process locale.
void SignificantDigits(Extended value, int significant, std::string& digits, int& exponent);

// value / 10^d rounded to an integer (ties to even), times 10^d, in doubles;
// d is taken as a signed 8-bit number (a wider value modulo 256): -2 keeps two
// decimals. The rounded quotient is a 64-bit integer: EInvalidOp when it does
// not fit (also for a NaN or infinite value).
double RoundToDigits(double value, int digits);

}  // namespace tracelon

// Decimals of at most 15 significant digits, the values that the formula
// engine writes back as number texts, held as an integer and a power of ten.
// Sums and products of short decimals are exact in integers, and the value
// the text reads back as is one extended operation away; the compiled
// evaluation works on them where it can.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "formula/fast/DecimalRounding.h"
#include "numeric/NumericText.h"

namespace tracelon {

// digits * 10^exponent, |digits| < 10^15; zero is {0, 0}.
struct ShortDecimal {
  int64_t digits = 0;
  int32_t exponent = 0;
};

namespace short_decimal {

inline constexpr int64_t DigitsBeyond = 1000000000000000;  // 10^15

// 10^0 ... 10^19 as integers.
inline constexpr uint64_t IntegerPowers[20] = {
    1ull,
    10ull,
    100ull,
    1000ull,
    10000ull,
    100000ull,
    1000000ull,
    10000000ull,
    100000000ull,
    1000000000ull,
    10000000000ull,
    100000000000ull,
    1000000000000ull,
    10000000000000ull,
    100000000000000ull,
    1000000000000000ull,
    10000000000000000ull,
    100000000000000000ull,
    1000000000000000000ull,
    10000000000000000000ull,
};

// The inverse of 5^z modulo 2^64 and the largest quotient by 5^z, z = 0 ...
// 14: m is a multiple of 5^z exactly when m * inverse (mod 2^64) is at most
// that quotient, and the product is then m / 5^z.
struct FiveDivisor {
  uint64_t inverse;
  uint64_t limit;
};

constexpr FiveDivisor FiveDivisorOf(int z) {
  uint64_t power = 1;
  for (int i = 0; i < z; ++i) power *= 5;
  uint64_t inverse = power;  // Newton's iteration doubles the bits that are right
  for (int i = 0; i < 6; ++i) inverse *= 2 - power * inverse;
  return {inverse, ~uint64_t{0} / power};
}

inline constexpr FiveDivisor FiveDivisors[15] = {
    FiveDivisorOf(0),  FiveDivisorOf(1),  FiveDivisorOf(2),  FiveDivisorOf(3),  FiveDivisorOf(4),
    FiveDivisorOf(5),  FiveDivisorOf(6),  FiveDivisorOf(7),  FiveDivisorOf(8),  FiveDivisorOf(9),
    FiveDivisorOf(10), FiveDivisorOf(11), FiveDivisorOf(12), FiveDivisorOf(13), FiveDivisorOf(14),
};

// 10^q = mantissa * 2^exponent with the mantissa's top bit set: exact for
// q = 0 ... 38, the binary digits of 1 / 10^-q by long division for q < 0
// (cut off below, by less than one unit), q >= -38.
struct WidePower {
  unsigned __int128 mantissa;
  int32_t exponent;
};

constexpr WidePower WidePowerOfTen(int q) {
  using Wide = unsigned __int128;
  Wide value = 1;
  int32_t exponent = 0;
  if (q >= 0) {
    for (int i = 0; i < q; ++i) value *= 10;
    while (!(value >> 127)) {
      value <<= 1;
      --exponent;
    }
    return {value, exponent};
  }
  Wide divisor = 1;
  for (int i = 0; i < -q; ++i) divisor *= 10;
  Wide remainder = 1;
  int shifts = 0;
  while (remainder < divisor) {
    remainder <<= 1;
    ++shifts;
  }
  value = 0;
  for (int i = 0; i < 128; ++i) {
    value <<= 1;
    if (remainder >= divisor) {
      value |= 1;
      remainder -= divisor;
    }
    remainder <<= 1;
  }
  return {value, -127 - shifts};
}

// 10^k = mantissa * 2^exponent, the mantissa rounded to 64 bits (exact for
// k = 0 ... 27), k = LowestPower ... HighestPower.
struct PowerMantissa {
  uint64_t mantissa;
  int32_t exponent;
};

inline constexpr int LowestPower = -13;
inline constexpr int HighestPower = 28;

constexpr PowerMantissa PowerMantissaOf(int k) {
  const WidePower wide = WidePowerOfTen(k);
  uint64_t mantissa = static_cast<uint64_t>(wide.mantissa >> 64);
  int32_t exponent = wide.exponent + 64;
  if ((static_cast<uint64_t>(wide.mantissa) >> 63) && ++mantissa == 0) {
    mantissa = uint64_t{1} << 63;
    ++exponent;
  }
  return {mantissa, exponent};
}

constexpr auto MakePowerMantissas() {
  struct Table {
    PowerMantissa entries[HighestPower - LowestPower + 1];
  } table{};
  for (int k = LowestPower; k <= HighestPower; ++k)
    table.entries[k - LowestPower] = PowerMantissaOf(k);
  return table;
}

inline constexpr auto PowerMantissas = MakePowerMantissas();

// The same powers as doubles, for error bounds.
constexpr auto MakeDoublePowers() {
  struct Table {
    double entries[HighestPower - LowestPower + 1];
  } table{};
  for (int k = LowestPower; k <= HighestPower; ++k) {
    const PowerMantissa& p = PowerMantissas.entries[k - LowestPower];
    double v = static_cast<double>(p.mantissa);
    for (int e = p.exponent; e > 0; --e) v *= 2;
    for (int e = p.exponent; e < 0; ++e) v /= 2;
    table.entries[k - LowestPower] = v;
  }
  return table;
}

inline constexpr auto DoublePowers = MakeDoublePowers();

// Per binary exponent b of the values taken (2^b <= v < 2^(b+1), about
// 5.7e-14 ... 1.2e27): the decade d with 10^d <= 2^b < 10^(d+1).
inline constexpr int LowestBinary = -44;
inline constexpr int HighestBinary = 89;

constexpr int DecadeOfBinary(int b) {
  using Wide = unsigned __int128;
  if (b >= 0) {
    const Wide power = Wide{1} << b;
    int d = 0;
    Wide ten = 10;
    while (ten <= power) {
      ten *= 10;
      ++d;
    }
    return d;
  }
  const Wide power = Wide{1} << -b;  // 10^-d >= 2^-b: the smallest such -d
  int c = 0;
  Wide ten = 1;
  while (ten < power) {
    ten *= 10;
    ++c;
  }
  return -c;
}

constexpr auto MakeDecades() {
  struct Table {
    int8_t entries[HighestBinary - LowestBinary + 1];
  } table{};
  for (int b = LowestBinary; b <= HighestBinary; ++b) {
    table.entries[b - LowestBinary] = static_cast<int8_t>(DecadeOfBinary(b));
  }
  return table;
}

inline constexpr auto Decades = MakeDecades();

// The rounding of m * 2^(b-63), m in [2^63, 2^64), b within the table,
// where m is within one unit of an exact value that lies within absError of
// the value whose rounding is wanted; exact: m * 2^(b-63) is that value. m
// times the 64-bit mantissa of 10^k gives s = value * 10^k in fixed point:
// its integer part, in [1e14, 1e15), and 64 bits of fraction, decided where
// the fraction is far enough from one half.
[[gnu::always_inline]] inline bool TryRoundBinary(uint64_t m, int b, bool negative, double absError,
                                                  int32_t shift, bool exact, ShortDecimal& d) {
  using Wide = unsigned __int128;
  int k = 14 - Decades.entries[b - LowestBinary];
  // 2^b 10^k lies in [1e14, 1e15): s below 2e15.
  const PowerMantissa* power = &PowerMantissas.entries[k - LowestPower];
  // s = m * mantissa * 2^-(64 + right): the product's upper half shifted
  // right by 11 ... 18 bits, s being in [2^46, 2^51).
  int right = 63 - b - power->exponent - 64;
  Wide product = static_cast<Wide>(m) * power->mantissa;
  uint64_t upper = static_cast<uint64_t>(product >> 64);
  uint64_t integer = upper >> right;
  if (integer >= static_cast<uint64_t>(DigitsBeyond)) {
    --k;
    --power;
    right = 63 - b - power->exponent - 64;
    product = static_cast<Wide>(m) * power->mantissa;
    upper = static_cast<uint64_t>(product >> 64);
    integer = upper >> right;
  }
  const uint64_t fraction = (upper << (64 - right)) | (static_cast<uint64_t>(product) >> right);
  // In units of the fraction (2^64 to a unit of s, s below 2^51): the
  // mantissa of 10^k within 2^-64 of it and one unit of m each stray by up
  // to 2^51, the bits cut off below by one. An exact m times an exact power
  // strays by those bits alone: values as near a boundary as the extended
  // results of short decimals (a fifteen-digit value halved, say) are
  // decided here too.
  double margin = exact && k >= 0 && k <= decimal_rounding::MaxExactPower ? 1 : 0x1p53;
  if (absError > 0) margin += absError * DoublePowers.entries[k - LowestPower] * 0x1.001p64;
  // The fraction's distance from one half, signed: no branch on the value.
  const int64_t offset = static_cast<int64_t>(fraction - (uint64_t{1} << 63));
  constexpr uint64_t Lowest = DigitsBeyond / 10;
  if (integer < Lowest || std::fabs(static_cast<double>(offset)) <= margin) return false;
  // Below 1e14 the digits are one place finer: the exact value must not lie
  // there.
  if (integer == Lowest && absError > 0 && static_cast<double>(fraction) <= margin) return false;
  uint64_t n = integer + (offset >= 0 ? 1 : 0);
  int32_t exponent = shift - k;
  if (n == static_cast<uint64_t>(DigitsBeyond)) {
    n /= 10;
    ++exponent;
  }
  const int64_t digits = static_cast<int64_t>(n);
  d = {negative ? -digits : digits, exponent};
  return true;
}

// TryShortDecimal below; exact: m, high's 53 bits and the 11 below them
// from low, is exactly high + low.
[[gnu::always_inline]] inline bool TryRoundParts(double high, double low, double absError,
                                                 int32_t shift, bool exact, ShortDecimal& d) {
  const uint64_t bits = std::bit_cast<uint64_t>(high);
  int b = static_cast<int>((bits >> 52) & 0x7ff) - 1023;
  if (b < LowestBinary || b > HighestBinary) {
    if (high == 0) {
      d = {};
      return absError == 0;
    }
    return false;
  }
  const bool negative = (bits >> 63) != 0;
  // m: high's 53 bits and the 11 below them from low, taken with the sign
  // it has against high (cut off below: within one unit of m).
  const double lowered = negative ? -low : low;
  const double scale = std::bit_cast<double>(static_cast<uint64_t>(63 - b + 1023) << 52);
  const uint64_t top = (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
  uint64_t m = (top << 11) + static_cast<uint64_t>(static_cast<int64_t>(lowered * scale));
  if (!(m >> 63)) {
    // high is a power of two that low lowers: the value lies in the binade
    // below, where m has one bit more of low (2^64 wrapped away).
    if (--b < LowestBinary) return false;
    m = (top << 12) + static_cast<uint64_t>(static_cast<int64_t>(lowered * scale * 2));
  }
  return TryRoundBinary(m, b, negative, absError, shift, exact, d);
}

}  // namespace short_decimal

// The 15-digit rounding of (high + low) * 10^shift, |low| at most half an
// ulp of high, where high + low lies within absError of the exact value whose
// rounding is wanted (0: it is that value). False where the digits are not
// decided here (a value near a rounding boundary, zero with an error, or a
// magnitude beyond about 5.7e-14 ... 1.2e27): the caller has the text round
// trip decide.
[[gnu::always_inline]] inline bool TryShortDecimal(double high, double low, double absError,
                                                   int32_t shift, ShortDecimal& d) {
  return short_decimal::TryRoundParts(high, low, absError, shift, false, d);
}

// The same for an extended value, taken apart into two doubles (exactly):
// the extended unit passes values to the others through memory, and a double
// read back just after it was written costs less than the value's bytes.
[[gnu::always_inline]] inline bool TryShortDecimal(Extended value, double absError, int32_t shift,
                                                   ShortDecimal& d) {
  const double high = static_cast<double>(value);
  // A value too small for a double is not zero.
  if (high == 0 && value != 0) return false;
  // The two doubles hold the value's 64 bits exactly.
  return short_decimal::TryRoundParts(high, static_cast<double>(value - high), absError, shift,
                                      absError == 0, d);
}

// The same for an extended value in memory, taken from its bits: cheaper,
// where the value was stored a while before (reading the bytes of an
// extended value just after the extended unit wrote it waits for the store).
[[gnu::always_inline]] inline bool TryShortDecimalOfStored(const Extended& value, ShortDecimal& d) {
  using namespace short_decimal;
  static_assert(std::numeric_limits<Extended>::digits == 64);
  uint64_t m = 0;
  uint16_t signAndExponent = 0;
  std::memcpy(&m, &value, sizeof m);
  std::memcpy(&signAndExponent, reinterpret_cast<const unsigned char*>(&value) + sizeof m,
              sizeof signAndExponent);
  const int biased = signAndExponent & 0x7fff;
  const int b = biased - 16383;
  if (b < LowestBinary || b > HighestBinary) {
    if (biased == 0 && m == 0) {
      d = {};
      return true;
    }
    return false;
  }
  // The integer bit is set in every normal value.
  if (!(m >> 63)) return false;
  // The wider margin: it costs less, and the points a formula is evaluated
  // at lie next to a boundary rarely.
  return TryRoundBinary(m, b, (signAndExponent >> 15) != 0, 0, 0, false, d);
}

// The nearest extended value to d: its digits times or divided by an exact
// power of ten, one correctly rounded operation. False where the power is
// beyond 10^27.
[[gnu::always_inline]] inline bool TryExtendedOf(const ShortDecimal& d, Extended& v) {
  const int32_t e = d.exponent;
  if (e < -decimal_rounding::MaxExactPower || e > decimal_rounding::MaxExactPower) return false;
  const Extended digits = static_cast<Extended>(d.digits);
  v = e >= 0 ? digits * decimal_rounding::PowerOfTen(e) : digits / decimal_rounding::PowerOfTen(-e);
  return true;
}

// The same decimal with the zeros at the end of its digits taken into the
// exponent, so that products of short decimals stay within 64 bits.
[[gnu::always_inline]] inline ShortDecimal WithoutTrailingZeros(ShortDecimal d) {
  if (d.digits == 0) return d;
  const uint64_t magnitude = d.digits < 0 ? 0 - static_cast<uint64_t>(d.digits) : d.digits;
  // 10^z divides the digits only if 2^z does, and 5^z: multiplying by the
  // inverse of 5^z modulo 2^64 tells (and divides by), in fixed steps that
  // do not branch on the digits.
  int most = std::countr_zero(magnitude);
  if (most > 14) most = 14;
  uint64_t quotient = magnitude;
  int z = 0;
  for (int step : {8, 4, 2, 1}) {
    const uint64_t tried = quotient * short_decimal::FiveDivisors[step].inverse;
    const bool divides = z + step <= most && tried <= short_decimal::FiveDivisors[step].limit;
    quotient = divides ? tried : quotient;
    z = divides ? z + step : z;
  }
  quotient >>= z;
  const int64_t digits = static_cast<int64_t>(quotient);
  return {d.digits < 0 ? -digits : digits, d.exponent + z};
}

}  // namespace tracelon

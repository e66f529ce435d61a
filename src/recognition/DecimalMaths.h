// Sine, cosine, exponential and natural logarithm of short decimals in
// double-double arithmetic, each with a bound of its distance from what the
// extended routines of Maths.h give for the value the decimal's text reads
// back as. The products need fused multiply-add: callers compile them for a
// processor that has it.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include "CompiledMaths.h"
#include "CompiledProgram.h"
#include "platform/ShortDecimal.h"

namespace tracelon::decimal_maths {

using compiled_maths::DoubleDouble;

// a + b and a * b exactly, as a rounded value and its error.
[[gnu::always_inline]] inline DoubleDouble TwoSum(double a, double b) {
  const double s = a + b;
  const double bb = s - a;
  return {s, (a - (s - bb)) + (b - bb)};
}

// The same for |a| >= |b| (or a zero).
[[gnu::always_inline]] inline DoubleDouble FastTwoSum(double a, double b) {
  const double s = a + b;
  return {s, b - (s - a)};
}

[[gnu::always_inline]] inline DoubleDouble TwoProduct(double a, double b) {
  const double p = a * b;
  return {p, std::fma(a, b, -p)};
}

// 10^q as a double-double to some 106 bits, q = -PowerRange ... PowerRange:
// the top 53 of its 128 bits rounded, and the rest.
inline constexpr int PowerRange = 30;

constexpr DoubleDouble PowerOf(int q) {
  using Wide = unsigned __int128;
  const short_decimal::WidePower wide = short_decimal::WidePowerOfTen(q);
  // Rounded to nearest, ties to even, as the compiler reads "1e23".
  const Wide dropped = wide.mantissa & ((Wide{1} << 75) - 1);
  constexpr Wide Half = Wide{1} << 74;
  Wide top = wide.mantissa >> 75;
  if (dropped > Half || (dropped == Half && (top & 1))) ++top;
  const __int128 rest = static_cast<__int128>(wide.mantissa) - static_cast<__int128>(top << 75);
  auto scaled = [](double v, int power) {
    for (; power > 0; --power) v *= 2;
    for (; power < 0; ++power) v /= 2;
    return v;
  };
  return {scaled(static_cast<double>(top), wide.exponent + 75),
          scaled(static_cast<double>(rest), wide.exponent)};
}

constexpr auto MakePowers() {
  struct Table {
    DoubleDouble entries[2 * PowerRange + 1];
  } table{};
  for (int q = -PowerRange; q <= PowerRange; ++q) table.entries[q + PowerRange] = PowerOf(q);
  return table;
}

inline constexpr auto Powers = MakePowers();

// The decimal as a double-double, within 2^-103 of it.
[[gnu::always_inline]] inline bool TryDoubleDouble(const ShortDecimal& d, DoubleDouble& x) {
  if (d.exponent < -PowerRange || d.exponent > PowerRange) return false;
  const DoubleDouble& power = Powers.entries[d.exponent + PowerRange];
  const double digits = static_cast<double>(d.digits);  // exact: below 2^50
  const double high = digits * power.high;
  x = FastTwoSum(high, std::fma(digits, power.high, -high) + digits * power.low);
  return true;
}

// The read back value is within 2^-64 of the decimal: the results stray by
// the derivative times that. The extended routines' own error and the
// double-double arithmetic's, relative to the magnitudes summed, are well
// within 2^-60 of them; 2^-84 covers the rest near zero.
constexpr double ReadBackSpread = 0x1.02p-64;
constexpr double RelativeError = 0x1p-60;
constexpr double AbsoluteError = 0x1p-84;

// pi/64 = PiBy64[0] + PiBy64[1] + PiBy64[2] and ln 2/64 likewise, to some
// 160 bits.
constexpr double PiBy64[3] = {0x1.921fb54442d18p-5, 0x1.1a62633145c07p-59, -0x1.f1976b7ed8fbcp-115};
constexpr double Ln2By64[3] = {0x1.62e42fefa39efp-7, 0x1.abc9e3b39803fp-62, 0x1.7b57a079a1934p-117};
constexpr double SixtyFourByPi = 0x1.45f306dc9c883p+4;
constexpr double SixtyFourByLn2 = 0x1.71547652b82fep+6;
constexpr double RoundingMagic = 0x1.8p52;  // adding and subtracting it rounds below 2^51

// x - n * c for c = part[0] + part[1] + part[2] and an integer n with
// |x - n * c| <= c / 2: the first product's difference is exact, since both
// it and x are multiples of 2^-58 (2^-60 for ln 2/64) and the difference is
// below 2^-5.
[[gnu::always_inline]] inline DoubleDouble Reduced(const DoubleDouble& x, double n,
                                                   const double (&part)[3]) {
  const double first = std::fma(-n, part[0], x.high);
  const DoubleDouble second = TwoProduct(n, part[1]);
  const DoubleDouble r = TwoSum(first, -second.high);
  return FastTwoSum(r.high, r.low + ((x.low - second.low) - n * part[2]));
}

// sin(x + quarter * pi/2) = sin(a + r), a = N pi/64, |r| <= pi/128: sin a cos r
// + cos a sin r from the table and the short series of CompiledMaths.h.
[[gnu::always_inline]] inline bool Sine(const DoubleDouble& x, int quarter, DoubleDouble& y,
                                        double& error) {
  using namespace compiled_maths;
  if (!(std::fabs(x.high) <= 524288)) return false;
  const double n = (x.high * SixtyFourByPi + RoundingMagic) - RoundingMagic;
  const DoubleDouble r = Reduced(x, n, PiBy64);
  const int64_t index = static_cast<int64_t>(n) + 32 * quarter;
  const DoubleDouble& sine = SineTable[index & 127];
  const DoubleDouble& cosine = SineTable[(index + 32) & 127];
  const DoubleDouble r2 = TwoProduct(r.high, r.high);
  const double z = r2.high;
  // sin r = r.high + sinLow; cos r = 1 + cosHigh + cosLow.
  const double sinLow = r.low + r.high * z * (S3 + z * (S5 + z * (S7 + z * S9)));
  const double cosHigh = -0.5 * z;
  const double cosLow =
      -0.5 * (r2.low + 2 * r.high * r.low) + z * z * (C4 + z * (C6 + z * (C8 + z * C10)));
  const DoubleDouble p = TwoProduct(cosine.high, r.high);
  const DoubleDouble q = TwoProduct(sine.high, cosHigh);
  const DoubleDouble a = TwoSum(sine.high, p.high);
  const DoubleDouble b = TwoSum(a.high, q.high);
  const double low = a.low + b.low + p.low + q.low + sine.low + cosine.low * r.high +
                     cosine.high * sinLow + sine.high * cosLow + sine.low * cosHigh;
  y = FastTwoSum(b.high, low);
  error = RelativeError * (std::fabs(sine.high) + std::fabs(r.high)) +
          ReadBackSpread * std::fabs(x.high) + AbsoluteError;
  return true;
}

// e^x = 2^k 2^(j/64) e^r, 64 k + j = N the nearest integer to x * 64/ln 2,
// |r| <= ln 2/128.
[[gnu::always_inline]] inline bool Exponential(const DoubleDouble& x, DoubleDouble& y,
                                               double& error) {
  using namespace compiled_maths;
  if (!(std::fabs(x.high) <= 100)) return false;
  const double n = (x.high * SixtyFourByLn2 + RoundingMagic) - RoundingMagic;
  const DoubleDouble r = Reduced(x, n, Ln2By64);
  const int64_t index = static_cast<int64_t>(n);
  const DoubleDouble& power = TwoPowerTable[index & 63];
  const double scale = std::bit_cast<double>(static_cast<uint64_t>((index >> 6) + 1023) << 52);
  const double t = r.high;
  // e^r - 1 = r.high + expLow.
  const double expLow = r.low + t * t * (E2 + t * (E3 + t * (E4 + t * (E5 + t * (E6 + t * E7)))));
  const DoubleDouble p = TwoProduct(power.high, r.high);
  const DoubleDouble a = TwoSum(power.high, p.high);
  const double low = a.low + p.low + power.low + power.high * expLow + power.low * r.high;
  const DoubleDouble unscaled = FastTwoSum(a.high, low);
  y = {unscaled.high * scale, unscaled.low * scale};
  error = std::fabs(y.high) * (RelativeError + ReadBackSpread * std::fabs(x.high)) + AbsoluteError;
  return true;
}

// ln x = e ln 2 + ln(1/c) + ln(1 + u), x = m 2^e, c the table's reciprocal for
// the leading bits of m, u = m c - 1, |u| < 1/64.
[[gnu::always_inline]] inline bool Logarithm(const DoubleDouble& x, DoubleDouble& y,
                                             double& error) {
  using namespace compiled_maths;
  if (!(x.high >= 1e-300 && x.high <= 1e300)) return false;
  const uint64_t bits = std::bit_cast<uint64_t>(x.high);
  const int exponent = static_cast<int>(bits >> 52) - 1023;
  const LogEntry& entry = LogTable[(bits >> 46) & 63];
  const double unscale = std::bit_cast<double>(static_cast<uint64_t>(1023 - exponent) << 52);
  // m c near 1: its difference from 1 is exact.
  const DoubleDouble mc = TwoProduct(x.high * unscale, entry.reciprocal);
  const DoubleDouble u = TwoSum(mc.high - 1, mc.low + x.low * unscale * entry.reciprocal);
  if (!(std::fabs(u.high) < 1.0 / 64)) return false;
  const DoubleDouble u2 = TwoProduct(u.high, u.high);
  const double t = u.high;
  const double tail =
      t * u2.high *
      (L3 +
       t * (L4 +
            t * (L5 +
                 t * (L6 + t * (L7 + t * (L8 + t * (L9 + t * (L10 + t * (L11 + t * L12)))))))));
  // ln(1 + u) = u - u^2/2 + tail.
  const DoubleDouble series = TwoSum(u.high, -0.5 * u2.high);
  const double seriesLow = series.low + u.low - 0.5 * (u2.low + 2 * u.high * u.low) + tail;
  const double e = exponent;
  const DoubleDouble base =
      TwoSum(e * static_cast<double>(Ln2High), entry.high);  // e Ln2High exact
  const DoubleDouble sum = TwoSum(base.high, series.high);
  y = FastTwoSum(sum.high, sum.low + base.low + seriesLow + e * Ln2Low + entry.low);
  error = RelativeError *
              (std::fabs(e * static_cast<double>(Ln2High)) + std::fabs(entry.high) + std::fabs(t)) +
          ReadBackSpread + AbsoluteError;
  return true;
}

// The 15-digit rounding of the sine, cosine, exponential or logarithm (the
// function) of the value d's text reads back as, where the double-double
// result decides it. Compiled for processors with fused multiply-add: callers
// ask only on such a processor.
__attribute__((target("fma"))) inline bool TryRoundedFunction(CompiledOpCode function,
                                                              const ShortDecimal& d,
                                                              ShortDecimal& r) {
  if (function != CompiledOpCode::Sin && function != CompiledOpCode::Cos &&
      function != CompiledOpCode::Exp && function != CompiledOpCode::Ln) {
    return false;
  }
  DoubleDouble x;
  if (!TryDoubleDouble(d, x)) return false;
  DoubleDouble y;
  double error = 0;
  bool taken = false;
  switch (function) {
    case CompiledOpCode::Sin:
      taken = Sine(x, 0, y, error);
      break;
    case CompiledOpCode::Cos:
      taken = Sine(x, 1, y, error);
      break;
    case CompiledOpCode::Exp:
      taken = Exponential(x, y, error);
      break;
    default:
      // Only where the value is surely not below 1e-10, which the rewriting
      // refuses: the decimals near it are far apart beside a double's error.
      taken = x.high >= 1e-10 && Logarithm(x, y, error);
      break;
  }
  return taken && TryShortDecimal(y.high, y.low, error, 0, r);
}

}  // namespace tracelon::decimal_maths

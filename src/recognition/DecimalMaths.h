// Sine, cosine, exponential and natural logarithm of short decimals, and
// their products and quotients, in double-double arithmetic, eight decimals
// at a time, each with a bound of its distance from what the extended
// routines of Maths.h or the extended operations give for the values the
// decimals' texts read back as. The lanes run in the set of instructions the
// caller names, one the processor has.
#pragma once

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "CompiledMaths.h"
#include "CompiledProgram.h"
#include "DoubleLanes.h"
#include "LaneSet.h"
#include "platform/ShortDecimal.h"

namespace tracelon::decimal_maths {

using compiled_maths::DoubleDouble;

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

// floor(b log10 2) is the decade of 2^b, b within the rounding's binary
// exponents.
constexpr double Log10Of2 = 0.30102999566398119521;

constexpr bool DecadesFromLog10Of2() {
  for (int b = short_decimal::LowestBinary; b <= short_decimal::HighestBinary; ++b) {
    const double product = b * Log10Of2;
    const int truncated = static_cast<int>(product);
    const int floor = truncated - (product < truncated ? 1 : 0);
    if (floor != short_decimal::Decades.entries[b - short_decimal::LowestBinary]) return false;
  }
  return true;
}
static_assert(DecadesFromLog10Of2());

// The table's entries at the indices.
TRACELON_LANES PairLanes Entries(const DoubleDouble* table, const int64_t (&index)[Width]) {
  double highs[Width];
  double lows[Width];
  for (int i = 0; i < Width; ++i) {
    highs[i] = table[index[i]].high;
    lows[i] = table[index[i]].low;
  }
  return {LanesOf(highs), LanesOf(lows)};
}

// 10^q for integers q (as doubles) within the table: one entry where the
// lanes share it, as they mostly do, the values of neighbouring points
// lying in the same decade.
TRACELON_LANES PairLanes PowersOf(Lanes q) {
  int64_t index[Width];
  IntegersOf(q + (PowerRange + RoundingMagic), index);
  if (Uniform(q)) {
    const DoubleDouble& power = Powers.entries[index[0]];
    return {Splat(power.high), Splat(power.low)};
  }
  return Entries(Powers.entries, index);
}

// The digits of the decimals as doubles: exact, below 2^50.
TRACELON_LANES Lanes DigitsOf(const ShortDecimal* d) {
  double digits[Width];
  for (int i = 0; i < Width; ++i) digits[i] = static_cast<double>(d[i].digits);
  return LanesOf(digits);
}

// The decimals as double-doubles, within 2^-103 of them, where their powers
// of ten are in the table.
TRACELON_LANES Lanes DoubleDoubles(const ShortDecimal* d, PairLanes& x) {
  int64_t index[Width];
  int64_t within[Width];
  for (int i = 0; i < Width; ++i) {
    const bool taken = d[i].exponent >= -PowerRange && d[i].exponent <= PowerRange;
    within[i] = taken ? -1 : 0;
    index[i] = taken ? d[i].exponent + PowerRange : PowerRange;
  }
  const PairLanes power = Entries(Powers.entries, index);
  const Lanes scaled = DigitsOf(d);
  const Lanes high = scaled * power.high;
  x = FastTwoSum(high, Fma(scaled, power.high, -high) + scaled * power.low);
  return LanesOfBits(within);
}

// x - n * c for c = part[0] + part[1] + part[2] and the nearest integer n to
// x / c (inverse: 1 / c rounded), with n, |x - n * c| <= c / 2 for x far
// enough below 2^51 c. The first product's difference is exact, since both it
// and x are multiples of 2^-58 (2^-60 for ln 2/64) and the difference is below
// 2^-5.
TRACELON_LANES PairLanes Reduced(const PairLanes& x, double inverse, const double (&part)[3],
                                 int64_t (&integers)[Width]) {
  const Lanes shifted = x.high * inverse + RoundingMagic;
  IntegersOf(shifted, integers);
  const Lanes n = shifted - RoundingMagic;
  const Lanes first = Fma(-n, Splat(part[0]), x.high);
  const PairLanes second = TwoProduct(n, Splat(part[1]));
  const PairLanes r = TwoSum(first, -second.high);
  return FastTwoSum(r.high, r.low + ((x.low - second.low) - n * part[2]));
}

// sin(x + quarter * pi/2) = sin(a + r), a = N pi/64, |r| <= pi/128: sin a cos r
// + cos a sin r from the table and the short series of CompiledMaths.h. The
// lanes where it is taken.
TRACELON_LANES Lanes Sine(const PairLanes& x, int quarter, PairLanes& y, Lanes& error) {
  using namespace compiled_maths;
  const Lanes taken = AtMost(Abs(x.high), Splat(524288));
  int64_t index[Width];
  const PairLanes r = Reduced(x, SixtyFourByPi, PiBy64, index);
  int64_t sineIndex[Width];
  int64_t cosineIndex[Width];
  for (int i = 0; i < Width; ++i) {
    // Modulo 2^64 in the lanes not taken, whose index is any.
    const uint64_t n = static_cast<uint64_t>(index[i]) + 32 * static_cast<uint64_t>(quarter);
    sineIndex[i] = static_cast<int64_t>(n & 127);
    cosineIndex[i] = static_cast<int64_t>((n + 32) & 127);
  }
  const PairLanes sine = Entries(SineTable, sineIndex);
  const PairLanes cosine = Entries(SineTable, cosineIndex);
  const PairLanes r2 = TwoProduct(r.high, r.high);
  const Lanes z = r2.high;
  // sin r = r.high + sinLow; cos r = 1 + cosHigh + cosLow.
  const Lanes sinLow = r.low + r.high * z * (S3 + z * (S5 + z * (S7 + z * S9)));
  const Lanes cosHigh = -0.5 * z;
  const Lanes cosLow =
      -0.5 * (r2.low + 2 * r.high * r.low) + z * z * (C4 + z * (C6 + z * (C8 + z * C10)));
  const PairLanes p = TwoProduct(cosine.high, r.high);
  const PairLanes q = TwoProduct(sine.high, cosHigh);
  const PairLanes a = TwoSum(sine.high, p.high);
  const PairLanes b = TwoSum(a.high, q.high);
  const Lanes low = a.low + b.low + p.low + q.low + sine.low + cosine.low * r.high +
                    cosine.high * sinLow + sine.high * cosLow + sine.low * cosHigh;
  y = FastTwoSum(b.high, low);
  error =
      RelativeError * (Abs(sine.high) + Abs(r.high)) + ReadBackSpread * Abs(x.high) + AbsoluteError;
  return taken;
}

// e^x = 2^k 2^(j/64) e^r, 64 k + j = N the nearest integer to x * 64/ln 2,
// |r| <= ln 2/128.
TRACELON_LANES Lanes Exponential(const PairLanes& x, PairLanes& y, Lanes& error) {
  using namespace compiled_maths;
  const Lanes taken = AtMost(Abs(x.high), Splat(100));
  int64_t index[Width];
  const PairLanes r = Reduced(x, SixtyFourByLn2, Ln2By64, index);
  int64_t entry[Width];
  int64_t scales[Width];
  for (int i = 0; i < Width; ++i) {
    entry[i] = index[i] & 63;
    // Within the exponents where taken; any double elsewhere.
    scales[i] = static_cast<int64_t>(((index[i] >> 6) + 1023) & 0x7ff) << 52;
  }
  const PairLanes power = Entries(TwoPowerTable, entry);
  const Lanes scale = LanesOfBits(scales);
  const Lanes t = r.high;
  // e^r - 1 = r.high + expLow.
  const Lanes expLow = r.low + t * t * (E2 + t * (E3 + t * (E4 + t * (E5 + t * (E6 + t * E7)))));
  const PairLanes p = TwoProduct(power.high, r.high);
  const PairLanes a = TwoSum(power.high, p.high);
  const Lanes low = a.low + p.low + power.low + power.high * expLow + power.low * r.high;
  const PairLanes unscaled = FastTwoSum(a.high, low);
  y = {unscaled.high * scale, unscaled.low * scale};
  error = Abs(y.high) * (RelativeError + ReadBackSpread * Abs(x.high)) + AbsoluteError;
  return taken;
}

// ln x = e ln 2 + ln(1/c) + ln(1 + u), x = m 2^e, c the table's reciprocal for
// the leading bits of m, u = m c - 1, |u| < 1/64.
TRACELON_LANES Lanes Logarithm(const PairLanes& x, PairLanes& y, Lanes& error) {
  using namespace compiled_maths;
  Lanes taken = Both(AtMost(Splat(1e-300), x.high), AtMost(x.high, Splat(1e300)));
  // Where taken, x is positive: its exponent field is its top bits.
  const Fields fields = ExponentFields(Abs(x.high));
  const Lanes e = Unbiased(fields);
  const Lanes unscale = InversePowers(fields);
  int64_t bits[Width];
  BitsOf(x.high, bits);
  double reciprocals[Width];
  double highs[Width];
  double lows[Width];
  for (int i = 0; i < Width; ++i) {
    const LogEntry& entry = LogTable[(static_cast<uint64_t>(bits[i]) >> 46) & 63];
    reciprocals[i] = entry.reciprocal;
    highs[i] = entry.high;
    lows[i] = entry.low;
  }
  const Lanes reciprocal = LanesOf(reciprocals);
  // m c near 1: its difference from 1 is exact.
  const PairLanes mc = TwoProduct(x.high * unscale, reciprocal);
  const PairLanes u = TwoSum(mc.high - 1, mc.low + x.low * unscale * reciprocal);
  taken = Both(taken, Below(Abs(u.high), Splat(1.0 / 64)));
  const PairLanes u2 = TwoProduct(u.high, u.high);
  const Lanes t = u.high;
  const Lanes tail =
      t * u2.high *
      (L3 +
       t * (L4 +
            t * (L5 +
                 t * (L6 + t * (L7 + t * (L8 + t * (L9 + t * (L10 + t * (L11 + t * L12)))))))));
  // ln(1 + u) = u - u^2/2 + tail.
  const PairLanes series = TwoSum(u.high, -0.5 * u2.high);
  const Lanes seriesLow = series.low + u.low - 0.5 * (u2.low + 2 * u.high * u.low) + tail;
  const Lanes entryHigh = LanesOf(highs);
  const Lanes entryLow = LanesOf(lows);
  const Lanes ln2High = Splat(static_cast<double>(Ln2High));
  const PairLanes base = TwoSum(e * ln2High, entryHigh);  // e Ln2High exact
  const PairLanes sum = TwoSum(base.high, series.high);
  y = FastTwoSum(sum.high, sum.low + base.low + seriesLow + e * Ln2Low + entryLow);
  error =
      RelativeError * (Abs(e * ln2High) + Abs(entryHigh) + Abs(t)) + ReadBackSpread + AbsoluteError;
  return taken;
}

// The functions taken here.
inline bool IsRoundedFunction(CompiledOpCode function) {
  return function == CompiledOpCode::Sin || function == CompiledOpCode::Cos ||
         function == CompiledOpCode::Exp || function == CompiledOpCode::Ln;
}

// Per mask of the lanes, their flags as eight bytes.
constexpr auto MakeFlagBytes() {
  struct Table {
    uint64_t entries[1 << Width];
  } table{};
  for (int mask = 0; mask < (1 << Width); ++mask) {
    for (int i = 0; i < Width; ++i) table.entries[mask] |= uint64_t((mask >> i) & 1) << (8 * i);
  }
  return table;
}

inline constexpr auto FlagBytes = MakeFlagBytes();

// flags[i] for the lanes i, whether the mask's bit i is set: one store.
TRACELON_LANES void StoreFlags(int mask, bool* flags) {
  static_assert(Width == 8 && sizeof(bool) == 1);
  std::memcpy(flags, &FlagBytes.entries[mask], sizeof(uint64_t));
}

// r[i] = digits[i] * 10^(shift[i] - places[i]) for integers digits (below
// 2^51 in magnitude) and places held as doubles: each pair of decimals one
// store, from their digits and exponents side by side.
TRACELON_LANES void StoreDecimals(Lanes digits, Lanes places, const int32_t (&shift)[Width],
                                  ShortDecimal* r) {
  static_assert(sizeof(ShortDecimal) == 16 && offsetof(ShortDecimal, exponent) == 8);
  const __m256i magic = _mm256_set1_epi64x(std::bit_cast<int64_t>(RoundingMagic));
  const Lanes shifted = digits + RoundingMagic;
  for (int h = 0; h < 2; ++h) {
    const __m256i n = _mm256_sub_epi64(_mm256_castpd_si256(shifted.half[h]), magic);
    const __m128i exponent =
        _mm_sub_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(shift + 4 * h)),
                      _mm256_cvtpd_epi32(places.half[h]));
    // The exponent in the low half of each 64 bits, the padding above.
    const __m256i e = _mm256_cvtepi32_epi64(exponent);
    const __m256i even = _mm256_unpacklo_epi64(n, e);  // decimals 0 and 2
    const __m256i odd = _mm256_unpackhi_epi64(n, e);   // 1 and 3
    __m256i* out = reinterpret_cast<__m256i*>(r + 4 * h);
    _mm256_storeu_si256(out, _mm256_permute2x128_si256(even, odd, 0x20));
    _mm256_storeu_si256(out + 1, _mm256_permute2x128_si256(even, odd, 0x31));
  }
}

// The 15-digit roundings of y[i] * 10^shift[i], where each double-double
// lies within error[i] of the exact value whose rounding is wanted: the
// lanes decided, with r[i]; r[i] anything elsewhere. As TryShortDecimal
// decides for one value, but in double-double arithmetic: y times 10^k as a
// double-double (within 2^-100 of it) for the k that puts it in [10^14,
// 10^15), its nearest integer and the rest, decided where the rest is
// further from one half than the error allows.
TRACELON_LANES int RoundedLanes(const PairLanes& y, Lanes error, const int32_t (&shift)[Width],
                                ShortDecimal* r) {
  using namespace short_decimal;
  // |y| and its low part with the sign it has against the high.
  const Lanes sign = And(y.high, Splat(-0.0));
  const Lanes magnitude = Abs(y.high);
  const Lanes b = BinaryExponents(magnitude);
  const Lanes inRange = Both(AtMost(Splat(LowestBinary), b), AtMost(b, Splat(HighestBinary)));
  // 10^d <= 2^b < 10^(d+1): 10^(14-d) times the value lies in [1e14, 2e15),
  // and a tenth of that from 1e15 on.
  const Lanes decade = Floor(Blend(Splat(0), b, inRange) * Log10Of2);
  const Lanes k = 14 - decade;
  const PairLanes power = PowersOf(k);
  const PairLanes upper = Product(magnitude, Xor(y.low, sign), power);
  const Lanes over = AtMost(Splat(1e15), upper.high);
  const DoubleDouble& tenth = Powers.entries[PowerRange - 1];
  const PairLanes lower = Product(upper.high, upper.low, {Splat(tenth.high), Splat(tenth.low)});
  const Lanes high = Blend(upper.high, lower.high, over);
  const Lanes low = Blend(upper.low, lower.low, over);
  const Lanes scale = Blend(power.high, power.high * 0.1, over);
  Lanes places = k - And(over, Splat(1));
  // The nearest integer to the high part (below 2^51) and the rest, exact
  // but for the low part's last bit.
  const Lanes shifted = high + RoundingMagic;
  const Lanes nearest = shifted - RoundingMagic;
  const Lanes rest = (high - nearest) + low;
  // In units of the last digit: the error, and room for the arithmetic's.
  const Lanes margin = error * scale * 0x1.004p0 + 0x1p-30;
  Lanes decided = Both(inRange, Below(margin, Abs(Abs(rest) - 0.5)));
  // Below 1e14 the digits are one place finer: the exact value must not lie
  // there; nor at 1e15 or above, with one place less.
  decided = Both(decided, Below(margin, (nearest - 1e14) + rest));
  decided = Both(decided, Below(high, Splat(1e15)));
  const Lanes up = And(Compare<_CMP_GT_OQ>(rest, Splat(0.5)), Splat(1));
  const Lanes down = And(Compare<_CMP_LT_OQ>(rest, Splat(-0.5)), Splat(1));
  Lanes digits = nearest + up - down;
  // Rounded up to 10^15: 10^14 one place up.
  const Lanes carried = Compare<_CMP_EQ_OQ>(digits, Splat(1e15));
  digits = Blend(digits, Splat(1e14), carried);
  places = places - And(carried, Splat(1));
  StoreDecimals(Blend(digits, -digits, y.high), places, shift, r);
  return MaskOf(decided);
}

// The 15-digit roundings of the products a[i] * b[i] (i below count, a
// multiple of Width up to MostLanes) as the rewriting takes them, multiplying
// the values their texts read back as in extended arithmetic: decided[i]
// true, with r[i], where the exact product of the digits as a double-double
// decides it; r[i] may change elsewhere too. The exponents are left to the
// caller.
TRACELON_LANES void ProductLanes(const ShortDecimal* a, const ShortDecimal* b, int count,
                                 ShortDecimal* r, bool* decided) {
  for (int start = 0; start < count; start += Width) {
    const ShortDecimal* x = a + start;
    const ShortDecimal* y = b + start;
    // Exact, as the digits are below 2^50.
    const PairLanes exact = TwoProduct(DigitsOf(x), DigitsOf(y));
    // Many digits on both sides: 10^-15 times the product (within 2^-104 of
    // it), where the rounding takes it.
    const Lanes large = AtMost(Splat(0x1p80), Abs(exact.high));
    const DoubleDouble& down = Powers.entries[PowerRange - 15];
    const PairLanes scaled = Product(exact.high, exact.low, {Splat(down.high), Splat(down.low)});
    const PairLanes product = {Blend(exact.high, scaled.high, large),
                               Blend(exact.low, scaled.low, large)};
    // The extended product of the read back values strays from the
    // decimals' by 3 * 2^-64 of it at most.
    const Lanes error = Abs(product.high) * 0x1p-62;
    const int largeMask = MaskOf(large);
    int32_t shift[Width];
    for (int i = 0; i < Width; ++i) {
      shift[i] = x[i].exponent + y[i].exponent + ((largeMask >> i) & 1 ? 15 : 0);
    }
    const int mask = RoundedLanes(product, error, shift, r + start);
    StoreFlags(mask, decided + start);
  }
}

// The 15-digit roundings of the quotients a[i] / b[i] (i below count, a
// multiple of Width up to MostLanes) as the rewriting takes them, dividing
// the values their texts read back as in extended arithmetic, where it
// divides (the caller sees to that): decided[i] true, with r[i], where the
// quotient of the digits as a double-double decides it (all but a few of the
// quotients of nonzero digits with exponents near each other); r[i] may
// change elsewhere too.
TRACELON_LANES void QuotientLanes(const ShortDecimal* a, const ShortDecimal* b, int count,
                                  ShortDecimal* r, bool* decided) {
  for (int start = 0; start < count; start += Width) {
    const ShortDecimal* x = a + start;
    const ShortDecimal* y = b + start;
    const Lanes dividend = DigitsOf(x);
    const Lanes divisor = DigitsOf(y);
    // The remainder of the rounded quotient is exact, and the low part the
    // rest within half a unit: within 2^-104 of the digits' quotient.
    const Lanes high = dividend / divisor;
    const Lanes low = Fma(-high, divisor, dividend) / divisor;
    // Far more digits in the divisor: 10^15 times the quotient, where the
    // rounding takes it.
    const Lanes small = Below(Abs(high), Splat(0x1p-40));
    const PairLanes scaled = Product(high, low, {Splat(1e15), Splat(0)});
    const PairLanes quotient = {Blend(high, scaled.high, small), Blend(low, scaled.low, small)};
    // The extended quotient of the read back values strays from the
    // decimals' by 3 * 2^-64 of it at most.
    const Lanes error = Abs(quotient.high) * 0x1p-62;
    const int smallMask = MaskOf(small);
    int32_t shift[Width];
    for (int i = 0; i < Width; ++i) {
      shift[i] = x[i].exponent - y[i].exponent - ((smallMask >> i) & 1 ? 15 : 0);
    }
    const int mask = RoundedLanes(quotient, error, shift, r + start);
    StoreFlags(mask, decided + start);
  }
}

// The most decimals taken at a time.
inline constexpr int MostLanes = 64;
static_assert(MostLanes % Width == 0);

// The 15-digit roundings of the sine, cosine, exponential or logarithm (a
// function that IsRoundedFunction takes) of the values that the texts of
// d[0 ... count) read back as, count a multiple of Width up to MostLanes:
// decided[i] true, with r[i], where the double-double result decides it;
// r[i] may change elsewhere too.
TRACELON_LANES void FunctionLanes(CompiledOpCode function, const ShortDecimal* d, int count,
                                  ShortDecimal* r, bool* decided) {
  constexpr int32_t NoShift[Width] = {};
  for (int start = 0; start < count; start += Width) {
    PairLanes x;
    Lanes taken = DoubleDoubles(d + start, x);
    PairLanes y;
    Lanes error;
    switch (function) {
      case CompiledOpCode::Sin:
        taken = Both(taken, Sine(x, 0, y, error));
        break;
      case CompiledOpCode::Cos:
        taken = Both(taken, Sine(x, 1, y, error));
        break;
      case CompiledOpCode::Exp:
        taken = Both(taken, Exponential(x, y, error));
        break;
      default:
        // Only where the value is surely not below 1e-10, which the
        // rewriting refuses: the decimals near it are far apart beside a
        // double's error.
        taken = Both(taken, AtMost(Splat(1e-10), x.high));
        taken = Both(taken, Logarithm(x, y, error));
        break;
    }
    const int mask = MaskOf(taken) & RoundedLanes(y, error, NoShift, r + start);
    StoreFlags(mask, decided + start);
  }
}

// The entry points, in the set of instructions named, which the processor
// must have (ProcessorHas): ProductLanes, QuotientLanes and FunctionLanes.
void TryProducts(LaneSet set, const ShortDecimal* a, const ShortDecimal* b, int count,
                 ShortDecimal* r, bool* decided);
void TryQuotients(LaneSet set, const ShortDecimal* a, const ShortDecimal* b, int count,
                  ShortDecimal* r, bool* decided);
void TryRoundedFunctions(LaneSet set, CompiledOpCode function, const ShortDecimal* d, int count,
                         ShortDecimal* r, bool* decided);

}  // namespace tracelon::decimal_maths

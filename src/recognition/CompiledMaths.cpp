/*
 * Computes functions rounded to 15 digits, with a fast path for sine and cosine. That path reduces
 * the argument to a table entry and a small remainder, combines two short polynomials, and returns
 * the value with a bound of its error. The rounding is taken from it only when TryRoundTo15Digits
 * accepts the value with that bound; otherwise the ordinary Sin or Cos is computed and rounded.
 * The bound is therefore what ties the two paths together: a change to the reduction, the table or
 * the polynomials must keep it true. Exponential, logarithm and power have no such shortcut here.
 */
#include "CompiledMaths.h"

#include <cstdint>

namespace tracelon {

namespace {

// sin v = sin(N pi/64 + r) = sin(N pi/64) cos r + cos(N pi/64) sin r, with N
// the nearest integer to v * 64/pi and |r| <= pi/128, from a table of the
// sines of the 128 multiples of pi/64 and two short polynomials.
constexpr Extended TrigRange = 524288;  // 2^19: N below 2^24
// Used only to choose N, so its rounding does no harm to the result: close to a tie it can at most
// pick the neighbouring N, which leaves r a hair beyond pi/128. The remainder itself is worked out
// from the two parts of pi/64.
constexpr Extended SixtyFourByPi = 20.371832715762602978417121711681838340410834654778L;
// pi/64 = PiBy64High + PiBy64Low: the high part has 40 significant bits, so
// that N times it is exact; the low part is the rest to 64 bits.
constexpr Extended PiBy64High = 0x1.921fb54442000p-5;
// N has at most 24 bits and the high part 40, together the 64 bits of an extended significand. A
// wider TrigRange or a longer high part would make that product inexact and spoil the remainder.
constexpr Extended PiBy64Low = 2.3261085876520697261646478441676161462180923232462e-14L;
// 3 * 2^62: adding and subtracting it rounds a value below 2^61 in magnitude
// to the nearest integer.
constexpr Extended IntegerMagic = 13835058055282163712.0L;

// sin r = r + r^3 (S3 + r^2 (S5 + r^2 (S7 + r^2 S9))) and cos r = 1 + r^2 (C2
// + ... + r^2 C10): Taylor terms up to where the next one is below 2^-70 of
// the value for |r| <= pi/128.
constexpr Extended S3 = -1.0L / 6;
// 1/5!, then 1/7! and 1/9! with alternating signs. The L suffix makes the divisions extended; in
// double they would carry only 53 bits.
constexpr Extended S5 = 1.0L / 120;
constexpr Extended S7 = -1.0L / 5040;
constexpr Extended S9 = 1.0L / 362880;
// The even terms in the same way, from 1/2! to 1/10!, with the leading 1 written out where cos r
// is summed.
constexpr Extended C2 = -1.0L / 2;
constexpr Extended C4 = 1.0L / 24;
constexpr Extended C6 = -1.0L / 720;
constexpr Extended C8 = 1.0L / 40320;
constexpr Extended C10 = -1.0L / 3628800;

// An unevaluated sum: high is the value to 53 bits and low what that rounding left over, so the
// two added in extended give the value to about 64 bits.
struct DoubleDouble {
  double high;
  double low;
};

// sin(j pi/64) = high + low, j = 0 ... 127, to some 106 bits (the zeros and
// ones exact).
constexpr DoubleDouble SineTable[128] = {
    {0.0, 0.0},
    {0x1.91f65f10dd814p-5, -0x1.912bd0d569a90p-61},
    {0x1.917a6bc29b42cp-4, -0x1.e2718d26ed688p-60},
    {0x1.2c8106e8e613ap-3, 0x1.13000a89a11e0p-58},
    {0x1.8f8b83c69a60bp-3, -0x1.26d19b9ff8d82p-57},
    {0x1.f19f97b215f1bp-3, -0x1.42deef11da2c4p-57},
    {0x1.294062ed59f06p-2, -0x1.5d28da2c4612dp-56},
    {0x1.58f9a75ab1fddp-2, -0x1.efdc0d58cf620p-62},
    {0x1.87de2a6aea963p-2, -0x1.72cedd3d5a610p-57},
    {0x1.b5d1009e15cc0p-2, 0x1.5b362cb974183p-57},
    {0x1.e2b5d3806f63bp-2, 0x1.e0d891d3c6841p-58},
    {0x1.073879922ffeep-1, -0x1.a5a014347406cp-55},
    {0x1.1c73b39ae68c8p-1, 0x1.b25dd267f6600p-55},
    {0x1.30ff7fce17035p-1, -0x1.efcc626f74a6fp-57},
    {0x1.44cf325091dd6p-1, 0x1.8076a2cfdc6b3p-57},
    {0x1.57d69348ceca0p-1, -0x1.75720992bfbb2p-55},
    {0x1.6a09e667f3bcdp-1, -0x1.bdd3413b26456p-55},
    {0x1.7b5df226aafafp-1, -0x1.0f537acdf0ad7p-56},
    {0x1.8bc806b151741p-1, -0x1.2c5e12ed1336dp-55},
    {0x1.9b3e047f38741p-1, -0x1.30ee286712474p-55},
    {0x1.a9b66290ea1a3p-1, 0x1.9f630e8b6dac8p-60},
    {0x1.b728345196e3ep-1, -0x1.bc69f324e6d61p-55},
    {0x1.c38b2f180bdb1p-1, -0x1.6e0b1757c8d07p-56},
    {0x1.ced7af43cc773p-1, -0x1.e7b6bb5ab58aep-58},
    {0x1.d906bcf328d46p-1, 0x1.457e610231ac2p-56},
    {0x1.e212104f686e5p-1, -0x1.014c76c126527p-55},
    {0x1.e9f4156c62ddap-1, 0x1.760b1e2e3f81ep-55},
    {0x1.f0a7efb9230d7p-1, 0x1.52c7adc6b4989p-56},
    {0x1.f6297cff75cb0p-1, 0x1.562172a361fd3p-56},
    {0x1.fa7557f08a517p-1, -0x1.7a0a8ca13571fp-55},
    {0x1.fd88da3d12526p-1, -0x1.87df6378811c7p-55},
    {0x1.ff621e3796d7ep-1, -0x1.c57bc2e24aa15p-57},
    {0x1.0000000000000p+0, 0.0},
    {0x1.ff621e3796d7ep-1, -0x1.c57bc2e24aa15p-57},
    {0x1.fd88da3d12526p-1, -0x1.87df6378811c7p-55},
    {0x1.fa7557f08a517p-1, -0x1.7a0a8ca13571fp-55},
    {0x1.f6297cff75cb0p-1, 0x1.562172a361fd3p-56},
    {0x1.f0a7efb9230d7p-1, 0x1.52c7adc6b4989p-56},
    {0x1.e9f4156c62ddap-1, 0x1.760b1e2e3f81ep-55},
    {0x1.e212104f686e5p-1, -0x1.014c76c126527p-55},
    {0x1.d906bcf328d46p-1, 0x1.457e610231ac2p-56},
    {0x1.ced7af43cc773p-1, -0x1.e7b6bb5ab58aep-58},
    {0x1.c38b2f180bdb1p-1, -0x1.6e0b1757c8d07p-56},
    {0x1.b728345196e3ep-1, -0x1.bc69f324e6d61p-55},
    {0x1.a9b66290ea1a3p-1, 0x1.9f630e8b6dac8p-60},
    {0x1.9b3e047f38741p-1, -0x1.30ee286712474p-55},
    {0x1.8bc806b151741p-1, -0x1.2c5e12ed1336dp-55},
    {0x1.7b5df226aafafp-1, -0x1.0f537acdf0ad7p-56},
    {0x1.6a09e667f3bcdp-1, -0x1.bdd3413b26456p-55},
    {0x1.57d69348ceca0p-1, -0x1.75720992bfbb2p-55},
    {0x1.44cf325091dd6p-1, 0x1.8076a2cfdc6b3p-57},
    {0x1.30ff7fce17035p-1, -0x1.efcc626f74a6fp-57},
    {0x1.1c73b39ae68c8p-1, 0x1.b25dd267f6600p-55},
    {0x1.073879922ffeep-1, -0x1.a5a014347406cp-55},
    {0x1.e2b5d3806f63bp-2, 0x1.e0d891d3c6841p-58},
    {0x1.b5d1009e15cc0p-2, 0x1.5b362cb974183p-57},
    {0x1.87de2a6aea963p-2, -0x1.72cedd3d5a610p-57},
    {0x1.58f9a75ab1fddp-2, -0x1.efdc0d58cf620p-62},
    {0x1.294062ed59f06p-2, -0x1.5d28da2c4612dp-56},
    {0x1.f19f97b215f1bp-3, -0x1.42deef11da2c4p-57},
    {0x1.8f8b83c69a60bp-3, -0x1.26d19b9ff8d82p-57},
    {0x1.2c8106e8e613ap-3, 0x1.13000a89a11e0p-58},
    {0x1.917a6bc29b42cp-4, -0x1.e2718d26ed688p-60},
    {0x1.91f65f10dd814p-5, -0x1.912bd0d569a90p-61},
    {0.0, 0.0},
    {-0x1.91f65f10dd814p-5, 0x1.912bd0d569a90p-61},
    {-0x1.917a6bc29b42cp-4, 0x1.e2718d26ed688p-60},
    {-0x1.2c8106e8e613ap-3, -0x1.13000a89a11e0p-58},
    {-0x1.8f8b83c69a60bp-3, 0x1.26d19b9ff8d82p-57},
    {-0x1.f19f97b215f1bp-3, 0x1.42deef11da2c4p-57},
    {-0x1.294062ed59f06p-2, 0x1.5d28da2c4612dp-56},
    {-0x1.58f9a75ab1fddp-2, 0x1.efdc0d58cf620p-62},
    {-0x1.87de2a6aea963p-2, 0x1.72cedd3d5a610p-57},
    {-0x1.b5d1009e15cc0p-2, -0x1.5b362cb974183p-57},
    {-0x1.e2b5d3806f63bp-2, -0x1.e0d891d3c6841p-58},
    {-0x1.073879922ffeep-1, 0x1.a5a014347406cp-55},
    {-0x1.1c73b39ae68c8p-1, -0x1.b25dd267f6600p-55},
    {-0x1.30ff7fce17035p-1, 0x1.efcc626f74a6fp-57},
    {-0x1.44cf325091dd6p-1, -0x1.8076a2cfdc6b3p-57},
    {-0x1.57d69348ceca0p-1, 0x1.75720992bfbb2p-55},
    {-0x1.6a09e667f3bcdp-1, 0x1.bdd3413b26456p-55},
    {-0x1.7b5df226aafafp-1, 0x1.0f537acdf0ad7p-56},
    {-0x1.8bc806b151741p-1, 0x1.2c5e12ed1336dp-55},
    {-0x1.9b3e047f38741p-1, 0x1.30ee286712474p-55},
    {-0x1.a9b66290ea1a3p-1, -0x1.9f630e8b6dac8p-60},
    {-0x1.b728345196e3ep-1, 0x1.bc69f324e6d61p-55},
    {-0x1.c38b2f180bdb1p-1, 0x1.6e0b1757c8d07p-56},
    {-0x1.ced7af43cc773p-1, 0x1.e7b6bb5ab58aep-58},
    {-0x1.d906bcf328d46p-1, -0x1.457e610231ac2p-56},
    {-0x1.e212104f686e5p-1, 0x1.014c76c126527p-55},
    {-0x1.e9f4156c62ddap-1, -0x1.760b1e2e3f81ep-55},
    {-0x1.f0a7efb9230d7p-1, -0x1.52c7adc6b4989p-56},
    {-0x1.f6297cff75cb0p-1, -0x1.562172a361fd3p-56},
    {-0x1.fa7557f08a517p-1, 0x1.7a0a8ca13571fp-55},
    {-0x1.fd88da3d12526p-1, 0x1.87df6378811c7p-55},
    {-0x1.ff621e3796d7ep-1, 0x1.c57bc2e24aa15p-57},
    {-0x1.0000000000000p+0, 0.0},
    {-0x1.ff621e3796d7ep-1, 0x1.c57bc2e24aa15p-57},
    {-0x1.fd88da3d12526p-1, 0x1.87df6378811c7p-55},
    {-0x1.fa7557f08a517p-1, 0x1.7a0a8ca13571fp-55},
    {-0x1.f6297cff75cb0p-1, -0x1.562172a361fd3p-56},
    {-0x1.f0a7efb9230d7p-1, -0x1.52c7adc6b4989p-56},
    {-0x1.e9f4156c62ddap-1, -0x1.760b1e2e3f81ep-55},
    {-0x1.e212104f686e5p-1, 0x1.014c76c126527p-55},
    {-0x1.d906bcf328d46p-1, -0x1.457e610231ac2p-56},
    {-0x1.ced7af43cc773p-1, 0x1.e7b6bb5ab58aep-58},
    {-0x1.c38b2f180bdb1p-1, 0x1.6e0b1757c8d07p-56},
    {-0x1.b728345196e3ep-1, 0x1.bc69f324e6d61p-55},
    {-0x1.a9b66290ea1a3p-1, -0x1.9f630e8b6dac8p-60},
    {-0x1.9b3e047f38741p-1, 0x1.30ee286712474p-55},
    {-0x1.8bc806b151741p-1, 0x1.2c5e12ed1336dp-55},
    {-0x1.7b5df226aafafp-1, 0x1.0f537acdf0ad7p-56},
    {-0x1.6a09e667f3bcdp-1, 0x1.bdd3413b26456p-55},
    {-0x1.57d69348ceca0p-1, 0x1.75720992bfbb2p-55},
    {-0x1.44cf325091dd6p-1, -0x1.8076a2cfdc6b3p-57},
    {-0x1.30ff7fce17035p-1, 0x1.efcc626f74a6fp-57},
    {-0x1.1c73b39ae68c8p-1, -0x1.b25dd267f6600p-55},
    {-0x1.073879922ffeep-1, 0x1.a5a014347406cp-55},
    {-0x1.e2b5d3806f63bp-2, -0x1.e0d891d3c6841p-58},
    {-0x1.b5d1009e15cc0p-2, -0x1.5b362cb974183p-57},
    {-0x1.87de2a6aea963p-2, 0x1.72cedd3d5a610p-57},
    {-0x1.58f9a75ab1fddp-2, 0x1.efdc0d58cf620p-62},
    {-0x1.294062ed59f06p-2, 0x1.5d28da2c4612dp-56},
    {-0x1.f19f97b215f1bp-3, 0x1.42deef11da2c4p-57},
    {-0x1.8f8b83c69a60bp-3, 0x1.26d19b9ff8d82p-57},
    {-0x1.2c8106e8e613ap-3, -0x1.13000a89a11e0p-58},
    {-0x1.917a6bc29b42cp-4, 0x1.e2718d26ed688p-60},
    {-0x1.91f65f10dd814p-5, 0x1.912bd0d569a90p-61},
};

// The error of the table's entries and of the extended arithmetic below,
// relative to the magnitudes involved, with room to spare; the extended
// routines' own error is within it too.
constexpr Extended RelativeError = 1.0L / 1152921504606846976;            // 2^-60
// Covers the part of the reduction's error that does not shrink with the result. N * PiBy64Low
// stays below 2.5e-7, so rounding it costs at most 2^-86, and the rounding of PiBy64Low itself,
// times N, costs less. Near a multiple of pi the sine is tiny and the relative bound alone would
// be too small.
constexpr Extended AbsoluteError = 1.0L / 19342813113834066795298816.0L;  // 2^-84

// sin(v + quarter * pi/2) with a bound of its error; false beyond the range.
[[gnu::always_inline]] inline bool ShiftedSine(Extended v, int quarter, Extended& value,
                                               Extended& error) {
  // Written as a negation so that NaN, which fails every comparison, is turned away along with the
  // large values.
  if (!(std::fabs(v) <= TrigRange)) return false;
  // The sum lies between 2^63 and 2^64, where neighbouring extended values are 1 apart, so the
  // addition rounds to an integer and the subtraction brings it back. For v = 1, 20.37 becomes 20.
  // This needs rounding to nearest and the two operations in this order; a compiler allowed to
  // reassociate them would cancel the constant and leave 20.37.
  const Extended n = (v * SixtyFourByPi + IntegerMagic) - IntegerMagic;
  // The high part goes first: its product is exact and close to v, so the first difference loses
  // nothing, and the small low part then corrects it. For v = 1 and n = 20, r is about 0.01825.
  // Adding the two products before subtracting would round away the low bits.
  const Extended r = (v - n * PiBy64High) - n * PiBy64Low;
  // A quarter turn is 32 steps of pi/64, so the cosine of 1 uses index 52 where the sine uses 20.
  // n is below 2^24 in magnitude, hence exact as a double. The mask below takes the index modulo
  // 128 for negative values too: -1 becomes 127, the entry for -pi/64.
  const int64_t index = static_cast<int64_t>(static_cast<double>(n)) + 32 * quarter;
  const DoubleDouble& sine = SineTable[index & 127];
  // cos t = sin(t + pi/2), so the cosine is read 32 entries further on, wrapping past the end.
  const DoubleDouble& cosine = SineTable[(index + 32) & 127];
  const Extended r2 = r * r;
  // r is added last, to a much smaller correction, so that the rounding errors of the polynomial
  // hardly reach the result.
  const Extended sinR = r + r * r2 * (S3 + r2 * (S5 + r2 * (S7 + r2 * S9)));
  const Extended cosR = 1 + r2 * (C2 + r2 * (C4 + r2 * (C6 + r2 * (C8 + r2 * C10))));
  // The cast has to come before the addition: two doubles added as doubles would round back to
  // high and lose low. For v = 1 this term is 0.83133 and the next 0.01014, together 0.84147.
  const Extended a = (static_cast<Extended>(sine.high) + sine.low) * cosR;
  const Extended b = (static_cast<Extended>(cosine.high) + cosine.low) * sinR;
  value = a + b;
  // a and b can have opposite signs, so the bound goes by their magnitudes and not by that of
  // their sum. |r| is charged as well, for the rounding of the remainder.
  error = RelativeError * (std::fabs(a) + std::fabs(b) + std::fabs(r)) + AbsoluteError;
  return true;
}

}  // namespace

Extended RoundedSin(Extended v) {
  Extended value;
  Extended error;
  Extended rounded;
  // The order matters: value and error are set only when ShiftedSine returns true, and rounded is
  // used only when both calls do.
  if (ShiftedSine(v, 0, value, error) && TryRoundTo15Digits(value, error, rounded)) {
    return rounded;
  }
  // Also the path for NaN and for arguments beyond TrigRange, which ShiftedSine refuses.
  return RoundTo15Digits(Sin(v));
}

// The sine path moved on by one quarter turn, with the same bound and the same fallback.
Extended RoundedCos(Extended v) {
  Extended value;
  Extended error;
  Extended rounded;
  if (ShiftedSine(v, 1, value, error) && TryRoundTo15Digits(value, error, rounded)) {
    return rounded;
  }
  return RoundTo15Digits(Cos(v));
}

Extended RoundedExp(Extended v) { return RoundTo15Digits(Exp(v)); }

// Checks no range: zero and negative values go to Ln as they are, so a caller that must refuse
// them tests first, as CompiledFormula::Run does before its own call of Ln.
Extended RoundedLn(Extended v) { return RoundTo15Digits(Ln(v)); }

Extended RoundedPower(Extended base, Extended exponent) {
  // base^2 is one product, as PowerOf squares.
  if (exponent == 2) return RoundTo15Digits(CheckedProduct(base, base));
  // Only an exponent of exactly 2 takes the product above. As with the logarithm, a negative base
  // with a fractional exponent, or a zero base with a negative one, is not tested for here.
  return RoundTo15Digits(PowerOf(base, exponent));
}

}  // namespace tracelon

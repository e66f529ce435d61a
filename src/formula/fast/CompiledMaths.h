// The maths of the compiled evaluation: results equal to the bit to the
// checked routines of Maths.h followed by the 15-digit rounding of a written
// back result, by shorter ways where they provably agree.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include "formula/fast/DecimalRounding.h"
#include "numeric/Maths.h"

namespace tracelon {

// Whether a value is finite, without the extended constant that the library's
// test loads (an extended constant costs more to load than the test).
[[gnu::always_inline]] inline bool Finite(Extended r) { return r - r == 0; }

// The checked arithmetic of Maths.h, inline where the result is finite; the
// routines themselves decide (and raise) otherwise.
[[gnu::always_inline]] inline Extended CheckedSum(Extended a, Extended b) {
  const Extended r = a + b;
  return Finite(r) ? r : Add(a, b);
}

[[gnu::always_inline]] inline Extended CheckedDifference(Extended a, Extended b) {
  const Extended r = a - b;
  return Finite(r) ? r : Subtract(a, b);
}

[[gnu::always_inline]] inline Extended CheckedProduct(Extended a, Extended b) {
  const Extended r = a * b;
  return Finite(r) ? r : Multiply(a, b);
}

// b is not zero.
[[gnu::always_inline]] inline Extended CheckedQuotient(Extended a, Extended b) {
  const Extended r = a / b;
  return Finite(r) ? r : Divide(a, b);
}

// The shortcuts: tables, polynomials and their error bounds.
namespace compiled_maths {

// Constants that need no more than a double's precision are doubles: an
// extended constant costs a slow load. The polynomials' coefficients are among
// them, each term being so small beside the value that a double coefficient's
// error stays below 2^-70 of it.

// sin v = sin(N pi/64 + r) = sin(N pi/64) cos r + cos(N pi/64) sin r, with N
// the nearest integer to v * 64/pi and |r| <= pi/128, from a table of the
// sines of the 128 multiples of pi/64 and two short polynomials.
constexpr Extended TrigRange = 524288;  // 2^19: N below 2^24
constexpr double SixtyFourByPi = 20.371832715762602978417121711681838340410834654778;
// pi/64 = PiBy64High + PiBy64Low: the high part has 40 significant bits, so
// that N times it is exact; the low part is the rest to 64 bits.
constexpr Extended PiBy64High = 0x1.921fb54442000p-5;
constexpr Extended PiBy64Low = 2.3261085876520697261646478441676161462180923232462e-14L;
// 3 * 2^62: adding and subtracting it rounds a value below 2^61 in magnitude
// to the nearest integer.
constexpr Extended IntegerMagic = 13835058055282163712.0L;

// sin r = r + r^3 (S3 + r^2 (S5 + r^2 (S7 + r^2 S9))) and cos r = 1 + r^2 (C2
// + ... + r^2 C10): Taylor terms up to where the next one is below 2^-70 of
// the value for |r| <= pi/128.
constexpr double S3 = -1.0 / 6;
constexpr double S5 = 1.0 / 120;
constexpr double S7 = -1.0 / 5040;
constexpr double S9 = 1.0 / 362880;
constexpr double C2 = -1.0 / 2;
constexpr double C4 = 1.0 / 24;
constexpr double C6 = -1.0 / 720;
constexpr double C8 = 1.0 / 40320;
constexpr double C10 = -1.0 / 3628800;

struct DoubleDouble {
  double high;
  double low;
};

// sin(j pi/64) = high + low, j = 0 ... 127, to some 106 bits (the zeros and
// ones exact).
inline constexpr DoubleDouble SineTable[128] = {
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
constexpr Extended AbsoluteError = 1.0L / 19342813113834066795298816.0L;  // 2^-84

// v = N pi/64 + r, |r| <= pi/128, and the short series of sin r and cos r.
struct SineReduction {
  int64_t index;  // N
  Extended r;
  Extended sinR;
  Extended cosR;
};

// False beyond the range.
[[gnu::always_inline]] inline bool ReducedForSine(Extended v, SineReduction& reduction) {
  if (!(std::fabs(v) <= TrigRange)) return false;
  const Extended n = (v * SixtyFourByPi + IntegerMagic) - IntegerMagic;
  const Extended r = (v - n * PiBy64High) - n * PiBy64Low;
  reduction.index = static_cast<int64_t>(static_cast<double>(n));
  const Extended r2 = r * r;
  // The tails in double arithmetic: they are below 2^-15 of the value.
  const double z = static_cast<double>(r2);
  const double sinTail = S3 + z * (S5 + z * (S7 + z * S9));
  const double cosTail = C4 + z * (C6 + z * (C8 + z * C10));
  reduction.r = r;
  reduction.sinR = r + r * r2 * sinTail;
  reduction.cosR = 1 + r2 * (C2 + r2 * cosTail);
  return true;
}

// sin(v + quarter * pi/2) from the reduction of v, with a bound of its error.
[[gnu::always_inline]] inline void ShiftedSineOf(const SineReduction& reduction, int quarter,
                                                 Extended& value, Extended& error) {
  const int64_t index = reduction.index + 32 * quarter;
  const DoubleDouble& sine = SineTable[index & 127];
  const DoubleDouble& cosine = SineTable[(index + 32) & 127];
  const Extended a = (static_cast<Extended>(sine.high) + sine.low) * reduction.cosR;
  const Extended b = (static_cast<Extended>(cosine.high) + cosine.low) * reduction.sinR;
  value = a + b;
  error = RelativeError * (std::fabs(a) + std::fabs(b) + std::fabs(reduction.r)) + AbsoluteError;
}

// sin(v + quarter * pi/2) with a bound of its error; false beyond the range.
[[gnu::always_inline]] inline bool ShiftedSine(Extended v, int quarter, Extended& value,
                                               Extended& error) {
  SineReduction reduction;
  if (!ReducedForSine(v, reduction)) return false;
  ShiftedSineOf(reduction, quarter, value, error);
  return true;
}

// e^v = 2^k 2^(j/64) e^r, with 64 k + j the nearest integer N to v * 64/ln 2
// and |r| <= ln 2/128, from a table of 2^(j/64) and a short polynomial.
constexpr Extended ExpRange = 100;  // the results that the rounding takes quickly, and more
constexpr double SixtyFourByLn2 = 92.332482616893658071035179584121096795305341065791;
// ln 2/64 = Ln2By64High + Ln2By64Low, the high part with 40 significant bits.
constexpr Extended Ln2By64High = 0x1.62e42fefa4000p-7;
constexpr double Ln2By64Low = -2.6936632071273179333067976484354006210116543643749e-15;

// 2^(j/64) = high + low, j = 0 ... 63.
inline constexpr DoubleDouble TwoPowerTable[64] = {
    {0x1.0000000000000p+0, 0.0},
    {0x1.02c9a3e778061p+0, -0x1.19083535b085dp-56},
    {0x1.059b0d3158574p+0, 0x1.d73e2a475b465p-55},
    {0x1.0874518759bc8p+0, 0x1.186be4bb284ffp-57},
    {0x1.0b5586cf9890fp+0, 0x1.8a62e4adc610bp-54},
    {0x1.0e3ec32d3d1a2p+0, 0x1.03a1727c57b53p-59},
    {0x1.11301d0125b51p+0, -0x1.6c51039449b3ap-54},
    {0x1.1429aaea92de0p+0, -0x1.32fbf9af1369ep-54},
    {0x1.172b83c7d517bp+0, -0x1.19041b9d78a76p-55},
    {0x1.1a35beb6fcb75p+0, 0x1.e5b4c7b4968e4p-55},
    {0x1.1d4873168b9aap+0, 0x1.e016e00a2643cp-54},
    {0x1.2063b88628cd6p+0, 0x1.dc775814a8495p-55},
    {0x1.2387a6e756238p+0, 0x1.9b07eb6c70573p-54},
    {0x1.26b4565e27cddp+0, 0x1.2bd339940e9d9p-55},
    {0x1.29e9df51fdee1p+0, 0x1.612e8afad1255p-55},
    {0x1.2d285a6e4030bp+0, 0x1.0024754db41d5p-54},
    {0x1.306fe0a31b715p+0, 0x1.6f46ad23182e4p-55},
    {0x1.33c08b26416ffp+0, 0x1.32721843659a6p-54},
    {0x1.371a7373aa9cbp+0, -0x1.63aeabf42eae2p-54},
    {0x1.3a7db34e59ff7p+0, -0x1.5e436d661f5e3p-56},
    {0x1.3dea64c123422p+0, 0x1.ada0911f09ebcp-55},
    {0x1.4160a21f72e2ap+0, -0x1.ef3691c309278p-58},
    {0x1.44e086061892dp+0, 0x1.89b7a04ef80d0p-59},
    {0x1.486a2b5c13cd0p+0, 0x1.3c1a3b69062f0p-56},
    {0x1.4bfdad5362a27p+0, 0x1.d4397afec42e2p-56},
    {0x1.4f9b2769d2ca7p+0, -0x1.4b309d25957e3p-54},
    {0x1.5342b569d4f82p+0, -0x1.07abe1db13cadp-55},
    {0x1.56f4736b527dap+0, 0x1.9bb2c011d93adp-54},
    {0x1.5ab07dd485429p+0, 0x1.6324c054647adp-54},
    {0x1.5e76f15ad2148p+0, 0x1.ba6f93080e65ep-54},
    {0x1.6247eb03a5585p+0, -0x1.383c17e40b497p-54},
    {0x1.6623882552225p+0, -0x1.bb60987591c34p-54},
    {0x1.6a09e667f3bcdp+0, -0x1.bdd3413b26456p-54},
    {0x1.6dfb23c651a2fp+0, -0x1.bbe3a683c88abp-57},
    {0x1.71f75e8ec5f74p+0, -0x1.16e4786887a99p-55},
    {0x1.75feb564267c9p+0, -0x1.0245957316dd3p-54},
    {0x1.7a11473eb0187p+0, -0x1.41577ee04992fp-55},
    {0x1.7e2f336cf4e62p+0, 0x1.05d02ba15797ep-56},
    {0x1.82589994cce13p+0, -0x1.d4c1dd41532d8p-54},
    {0x1.868d99b4492edp+0, -0x1.fc6f89bd4f6bap-54},
    {0x1.8ace5422aa0dbp+0, 0x1.6e9f156864b27p-54},
    {0x1.8f1ae99157736p+0, 0x1.5cc13a2e3976cp-55},
    {0x1.93737b0cdc5e5p+0, -0x1.75fc781b57ebcp-57},
    {0x1.97d829fde4e50p+0, -0x1.d185b7c1b85d1p-54},
    {0x1.9c49182a3f090p+0, 0x1.c7c46b071f2bep-56},
    {0x1.a0c667b5de565p+0, -0x1.359495d1cd533p-54},
    {0x1.a5503b23e255dp+0, -0x1.d2f6edb8d41e1p-54},
    {0x1.a9e6b5579fdbfp+0, 0x1.0fac90ef7fd31p-54},
    {0x1.ae89f995ad3adp+0, 0x1.7a1cd345dcc81p-54},
    {0x1.b33a2b84f15fbp+0, -0x1.2805e3084d708p-57},
    {0x1.b7f76f2fb5e47p+0, -0x1.5584f7e54ac3bp-56},
    {0x1.bcc1e904bc1d2p+0, 0x1.23dd07a2d9e84p-55},
    {0x1.c199bdd85529cp+0, 0x1.11065895048ddp-55},
    {0x1.c67f12e57d14bp+0, 0x1.2884dff483cadp-54},
    {0x1.cb720dcef9069p+0, 0x1.503cbd1e949dbp-56},
    {0x1.d072d4a07897cp+0, -0x1.cbc3743797a9cp-54},
    {0x1.d5818dcfba487p+0, 0x1.2ed02d75b3707p-55},
    {0x1.da9e603db3285p+0, 0x1.c2300696db532p-54},
    {0x1.dfc97337b9b5fp+0, -0x1.1a5cd4f184b5cp-54},
    {0x1.e502ee78b3ff6p+0, 0x1.39e8980a9cc8fp-55},
    {0x1.ea4afa2a490dap+0, -0x1.e9c23179c2893p-54},
    {0x1.efa1bee615a27p+0, 0x1.dc7f486a4b6b0p-54},
    {0x1.f50765b6e4540p+0, 0x1.9d3e12dd8a18bp-54},
    {0x1.fa7c1819e90d8p+0, 0x1.74853f3a5931ep-55},
};

// e^r = 1 + r + r^2/2 + ... + r^7/5040; the next term is below 2^-75 for
// |r| <= ln 2/128.
constexpr double E2 = 1.0 / 2;
constexpr double E3 = 1.0 / 6;
constexpr double E4 = 1.0 / 24;
constexpr double E5 = 1.0 / 120;
constexpr double E6 = 1.0 / 720;
constexpr double E7 = 1.0 / 5040;

[[gnu::always_inline]] inline bool Exponential(Extended v, Extended& value, Extended& error) {
  if (!(std::fabs(v) <= ExpRange)) return false;
  const Extended n = (v * SixtyFourByLn2 + IntegerMagic) - IntegerMagic;
  const Extended r = (v - n * Ln2By64High) - n * Ln2By64Low;
  const int64_t index = static_cast<int64_t>(static_cast<double>(n));
  const DoubleDouble& power = TwoPowerTable[index & 63];
  // 2^k as a double, k = floor(N / 64), well inside the double range here.
  const double scale = std::bit_cast<double>(static_cast<uint64_t>((index >> 6) + 1023) << 52);
  // The tail in double arithmetic: r^2 times it is below 2^-16 of the value.
  const double t = static_cast<double>(r);
  const double tail = E2 + t * (E3 + t * (E4 + t * (E5 + t * (E6 + t * E7))));
  const Extended poly = 1 + r + r * r * tail;
  value = (static_cast<Extended>(power.high) + power.low) * poly * scale;
  error = RelativeError * value + AbsoluteError;
  return true;
}

// ln v = e ln 2 + ln(1/c) + ln(1 + u), with v = m 2^e, m in [1, 2), c the
// table's reciprocal for the leading bits of m (10 bits, so that u = m c - 1
// is within 2^-64 of exact; c = 1 for the first, so that u is exact there),
// and a short series for ln(1 + u), |u| < 1/64.
struct LogEntry {
  double reciprocal;
  double high;  // -ln(reciprocal) = high + low
  double low;
};

inline constexpr LogEntry LogTable[64] = {
    {0x1.0000000000000p+0, 0.0, 0.0},
    {0x1.f480000000000p-1, 0x1.74321d3d006d3p-6, -0x1.96f016b887bf4p-60},
    {0x1.ed00000000000p-1, 0x1.35c8bfaa1306bp-5, -0x1.50830a65543a4p-63},
    {0x1.e580000000000p-1, 0x1.b35dd9b58baadp-5, -0x1.6526154e379dfp-61},
    {0x1.de80000000000p-1, 0x1.152b799bb3cc9p-4, -0x1.948381841487fp-58},
    {0x1.d780000000000p-1, 0x1.518874226130ap-4, 0x1.d96258b3d8a8fp-60},
    {0x1.d100000000000p-1, 0x1.8a6477a91dc29p-4, -0x1.fa83214904842p-59},
    {0x1.ca80000000000p-1, 0x1.c40d6425a5cb1p-4, 0x1.21d1930dc8acdp-60},
    {0x1.c400000000000p-1, 0x1.fe89139dbd566p-4, -0x1.ac9f4215f9393p-58},
    {0x1.be00000000000p-1, 0x1.1aa2b7e23f72ap-3, -0x1.c6ef1d9b2ef7ep-59},
    {0x1.b800000000000p-1, 0x1.365fcb0159016p-3, 0x1.7d411a5b944adp-58},
    {0x1.b200000000000p-1, 0x1.527e5e4a1b58dp-3, -0x1.71a9682395bfdp-61},
    {0x1.ac80000000000p-1, 0x1.6c9d07d203fc7p-3, 0x1.80a04c9a46c61p-59},
    {0x1.a700000000000p-1, 0x1.871213750e994p-3, 0x1.d685f35eea2a0p-57},
    {0x1.a180000000000p-1, 0x1.a1dfc40f1b7f1p-3, -0x1.e009e6f018fe8p-61},
    {0x1.9c00000000000p-1, 0x1.bd087383bd8adp-3, 0x1.dd355f6a516d7p-60},
    {0x1.9700000000000p-1, 0x1.d60a17f903515p-3, -0x1.c0df841a71b7ap-57},
    {0x1.9200000000000p-1, 0x1.ef5ade4dcffe6p-3, -0x1.08ab2ddc708a0p-58},
    {0x1.8d00000000000p-1, 0x1.047e60cde83b8p-2, -0x1.0779634061cbcp-56},
    {0x1.8880000000000p-1, 0x1.102ac0a35cc1cp-2, 0x1.088080a5e68b4p-59},
    {0x1.8400000000000p-1, 0x1.1bf99635a6b95p-2, -0x1.12aeb84249223p-57},
    {0x1.7f80000000000p-1, 0x1.27ebaf58d8c9dp-2, -0x1.8800b4bda6c97p-57},
    {0x1.7b00000000000p-1, 0x1.3401e12aecba1p-2, -0x1.cd55b8a4746c0p-58},
    {0x1.7680000000000p-1, 0x1.403d086cea79cp-2, -0x1.0a8bb78cf7cdap-56},
    {0x1.7280000000000p-1, 0x1.4b3c077267e9ap-2, 0x1.2e5fbeb518508p-56},
    {0x1.6e00000000000p-1, 0x1.57bf753c8d1fbp-2, -0x1.0908d15f88b63p-57},
    {0x1.6a00000000000p-1, 0x1.630030b3aac49p-2, 0x1.dc18ce51fff99p-57},
    {0x1.6600000000000p-1, 0x1.6e60ee6af1972p-2, 0x1.657c222d868cdp-58},
    {0x1.6200000000000p-1, 0x1.79e26687cfb3ep-2, -0x1.c168817443f22p-56},
    {0x1.5e80000000000p-1, 0x1.840f1e12667f0p-2, 0x1.deee3f9b04a4bp-59},
    {0x1.5b00000000000p-1, 0x1.8e55f9b349b83p-2, 0x1.e2763763baffcp-56},
    {0x1.5700000000000p-1, 0x1.9a355c33bd6bap-2, -0x1.959578e82a9d9p-57},
    {0x1.5380000000000p-1, 0x1.a4b60a46e5dd3p-2, -0x1.99e08b3a5756cp-57},
    {0x1.5000000000000p-1, 0x1.af5295248cdd0p-2, 0x1.9d56c45dd3e86p-56},
    {0x1.4c80000000000p-1, 0x1.ba0b922e74f22p-2, -0x1.81027a1a63581p-56},
    {0x1.4980000000000p-1, 0x1.c35383c8850afp-2, 0x1.6ef6cf316d8fep-57},
    {0x1.4600000000000p-1, 0x1.ce42f18064743p-2, 0x1.0798270b29f39p-56},
    {0x1.4300000000000p-1, 0x1.d7ba7ad9e7da0p-2, -0x1.15dc45192db3fp-56},
    {0x1.3f80000000000p-1, 0x1.e2e28d3d701ccp-2, 0x1.734e2624672acp-58},
    {0x1.3c80000000000p-1, 0x1.ec8ba06d15ad9p-2, -0x1.c9a5af4bbf145p-56},
    {0x1.3980000000000p-1, 0x1.f64c414b926c5p-2, -0x1.f85c1f65682d7p-56},
    {0x1.3680000000000p-1, 0x1.001271e716158p-1, 0x1.97a2ec1ed2dc2p-55},
    {0x1.3380000000000p-1, 0x1.050affa5671a5p-1, 0x1.8ce1aa3b8eeecp-55},
    {0x1.3100000000000p-1, 0x1.0938fae5d8e9bp-1, -0x1.1f5e313ed5944p-60},
    {0x1.2e00000000000p-1, 0x1.0e4898611cce1p-1, 0x1.3300f002e836ep-55},
    {0x1.2b80000000000p-1, 0x1.128a24f1d9affp-1, 0x1.cf4df375e6503p-56},
    {0x1.2880000000000p-1, 0x1.17b1ac17cbd5bp-1, 0x1.3ab727496f094p-57},
    {0x1.2600000000000p-1, 0x1.1c07849ae6007p-1, 0x1.59bddae1ccce2p-56},
    {0x1.2380000000000p-1, 0x1.2066d7740737ep-1, 0x1.974147ce35eb1p-55},
    {0x1.2080000000000p-1, 0x1.25b2c55cd5762p-1, 0x1.1ba00f5280aedp-55},
    {0x1.1e00000000000p-1, 0x1.2a2786d0ec107p-1, -0x1.6a0c343be95dcp-56},
    {0x1.1b80000000000p-1, 0x1.2ea64c3f97655p-1, -0x1.35d20ae41989cp-55},
    {0x1.1980000000000p-1, 0x1.32463ebdd34eap-1, -0x1.0e2365a93e40bp-57},
    {0x1.1700000000000p-1, 0x1.36d77e9d34fd7p-1, -0x1.030a8308afc73p-55},
    {0x1.1480000000000p-1, 0x1.3b7344be40311p-1, 0x1.db4a1d0290a7ep-55},
    {0x1.1200000000000p-1, 0x1.4019c2125ca93p-1, 0x1.86cf0f38b461ap-57},
    {0x1.1000000000000p-1, 0x1.43d9ff2f923c5p-1, -0x1.84f481051f71ap-56},
    {0x1.0d80000000000p-1, 0x1.489445efffcccp-1, -0x1.9f2bb8468644cp-57},
    {0x1.0b80000000000p-1, 0x1.4c649aff0ee16p-1, -0x1.39ba4d4d9f577p-55},
    {0x1.0980000000000p-1, 0x1.503c43cd8eb68p-1, 0x1.f872c65971084p-60},
    {0x1.0700000000000p-1, 0x1.55144fdbcbd62p-1, 0x1.d66a6522e0f04p-55},
    {0x1.0500000000000p-1, 0x1.58fcddce004c4p-1, -0x1.c801a2d42e96cp-55},
    {0x1.0300000000000p-1, 0x1.5ced1e17c35c5p-1, 0x1.6812a0aac67dep-55},
    {0x1.0100000000000p-1, 0x1.60e52f45788e3p-1, 0x1.d4bcd02c7194cp-55},
};

// 1/ln 10, rounded to extended.
constexpr Extended InverseLn10 = 0xde5bd8a937287195p-65L;
// ln 2 = Ln2High + Ln2Low, the high part with 40 significant bits.
constexpr Extended Ln2High = 0x1.62e42fefa4000p-1;
constexpr double Ln2Low = -1.7239444525614834773163504949986563974474587931999e-13;

// ln(1 + u) = u - u^2/2 + u^3 (1/3 - u/4 + ... - u^9/12); the next term is
// below 2^-66 of u for |u| < 1/64.
constexpr double L3 = 1.0 / 3;
constexpr double L4 = -1.0 / 4;
constexpr double L5 = 1.0 / 5;
constexpr double L6 = -1.0 / 6;
constexpr double L7 = 1.0 / 7;
constexpr double L8 = -1.0 / 8;
constexpr double L9 = 1.0 / 9;
constexpr double L10 = -1.0 / 10;
constexpr double L11 = 1.0 / 11;
constexpr double L12 = -1.0 / 12;
constexpr Extended TwoTo62 = 4611686018427387904.0L;

[[gnu::always_inline]] inline bool Logarithm(Extended v, Extended& value, Extended& error) {
  // Normal doubles only: their bits give e and the leading bits of m.
  const double approximate = static_cast<double>(v);
  if (!(approximate >= 1e-300 && approximate <= 1e300)) return false;
  const uint64_t bits = std::bit_cast<uint64_t>(approximate);
  const int exponent = static_cast<int>(bits >> 52) - 1023;
  const int index = static_cast<int>((bits >> 46) & 63);
  // m = v 2^-e is exact; the double's rounding may leave it just below 1 or
  // 2, which only makes u a little larger.
  const double unscale = std::bit_cast<double>(static_cast<uint64_t>(1023 - exponent) << 52);
  const Extended m = v * unscale;
  const LogEntry& entry = LogTable[index];
  const Extended u = m * entry.reciprocal - 1;
  if (!(std::fabs(u) < 1.0L / 64)) return false;
  const Extended u2 = u * u;
  // The tail in double arithmetic: u^3 times it is below 2^-17 of u.
  const double t = static_cast<double>(u);
  const double tail =
      L3 +
      t * (L4 +
           t * (L5 + t * (L6 + t * (L7 + t * (L8 + t * (L9 + t * (L10 + t * (L11 + t * L12))))))));
  const Extended log1p = u - u2 * 0.5L + u2 * u * tail;
  const Extended e = exponent;
  const Extended high = e * Ln2High + entry.high;
  value = high + ((entry.low + e * Ln2Low) + log1p);
  error = RelativeError * (std::fabs(e * Ln2High) + std::fabs(entry.high) + std::fabs(u)) +
          (index == 0 ? AbsoluteError : 1.0L / TwoTo62);
  return true;
}

}  // namespace compiled_maths

// RoundTo15Digits of Sin, Cos, Exp, Ln (of v >= 1e-10) and PowerOf; inline,
// since an extended argument passed to a call goes through memory.
[[gnu::always_inline]] inline Extended RoundedSin(Extended v) {
  Extended value = 0;
  Extended error = 0;
  Extended rounded = 0;
  if (compiled_maths::ShiftedSine(v, 0, value, error) &&
      TryRoundTo15Digits(value, error, rounded)) {
    return rounded;
  }
  return RoundTo15Digits(Sin(v));
}

[[gnu::always_inline]] inline Extended RoundedCos(Extended v) {
  Extended value = 0;
  Extended error = 0;
  Extended rounded = 0;
  if (compiled_maths::ShiftedSine(v, 1, value, error) &&
      TryRoundTo15Digits(value, error, rounded)) {
    return rounded;
  }
  return RoundTo15Digits(Cos(v));
}

[[gnu::always_inline]] inline Extended RoundedExp(Extended v) {
  Extended value = 0;
  Extended error = 0;
  Extended rounded = 0;
  if (compiled_maths::Exponential(v, value, error) && TryRoundTo15Digits(value, error, rounded))
    return rounded;
  return RoundTo15Digits(Exp(v));
}

[[gnu::always_inline]] inline Extended RoundedLn(Extended v) {
  Extended value = 0;
  Extended error = 0;
  Extended rounded = 0;
  if (compiled_maths::Logarithm(v, value, error) && TryRoundTo15Digits(value, error, rounded))
    return rounded;
  return RoundTo15Digits(Ln(v));
}

[[gnu::always_inline]] inline Extended RoundedPower(Extended base, Extended exponent) {
  // base^2 is one product, as PowerOf squares.
  if (exponent == 2) return RoundTo15Digits(CheckedProduct(base, base));
  return RoundTo15Digits(PowerOf(base, exponent));
}

}  // namespace tracelon

// Rounding to 15 significant digits without going through text: the value
// that NumberToText writes and TryTextToNumber reads back, computed directly.
// The common case is inline: the formula engine's compiled evaluation rounds
// every intermediate result, and an extended value passed through memory
// costs more than the rounding itself.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "numeric/NumericText.h"

namespace tracelon {

// The value TryTextToNumber reads from NumberToText(value): the nearest
// extended value to the value rounded to 15 significant digits (-0 gives +0).
// A quiet NaN exactly when that text does not read back: an infinite or NaN
// value, or one whose rounding lies beyond the extended range.
inline Extended RoundTo15Digits(Extended value);

// The same rounding for an approximation: `value` is within `absError` of an
// unknown exact value. True, with the rounding of that exact value, when every
// value within absError of `value` rounds to the same 15 digits; false when the
// interval reaches a rounding boundary, or when `value` is zero, not finite or
// outside the magnitudes of about 1e-13 ... 1e41 that are rounded with one
// operation.
inline bool TryRoundTo15Digits(Extended value, Extended absError, Extended& rounded);

// A value that is already what its text reads back as stays as it is, except
// among the denormals, where 15 digits are finer than the grid.
inline Extended Kept(Extended value);

namespace decimal_rounding {

// 10^0 ... 10^27 are exact in the extended format (5^27 < 2^64), up to 10^22
// also as doubles, which load faster than extended constants; the higher ones
// are exact products of two doubles.
inline constexpr int MaxExactPower = 27;
inline constexpr double DoublePowersOfTen[23] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22,
};

// 10^-13 ... 10^42, the decades rounded with one operation each.
inline constexpr int LowestDecade = -13;
inline constexpr int DecadeCount = 56;
inline constexpr double DecadeStarts[DecadeCount] = {
    1e-13, 1e-12, 1e-11, 1e-10, 1e-9, 1e-8, 1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0,
    1e1,   1e2,   1e3,   1e4,   1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14,
    1e15,  1e16,  1e17,  1e18,  1e19, 1e20, 1e21, 1e22, 1e23, 1e24, 1e25, 1e26, 1e27, 1e28,
    1e29,  1e30,  1e31,  1e32,  1e33, 1e34, 1e35, 1e36, 1e37, 1e38, 1e39, 1e40, 1e41, 1e42,
};

inline Extended PowerOfTen(int k) {  // 0 <= k <= MaxExactPower
  if (k <= 22) return DoublePowersOfTen[k];
  return static_cast<Extended>(DoublePowersOfTen[22]) * DoublePowersOfTen[k - 22];
}

// The text round trip itself, for what the inline path does not decide.
Extended RoundThroughText(Extended value);

// Rounds a positive magnitude known to within absError (0: exactly). The
// scaled value s = magnitude * 10^k lies in [1e14, 1e15); its nearest integer
// n is the 15-digit rounding, and n * 10^-k, both factors exact, is one
// correctly rounded operation: the nearest extended value to the decimal.
[[gnu::always_inline]] inline bool RoundMagnitude(Extended magnitude, Extended absError,
                                                  Extended& rounded) {
  constexpr Extended TwoTo63 = 9223372036854775808.0L;  // (s + 2^63) - 2^63: nearest integer
  constexpr Extended Lowest = 1e14L;
  constexpr Extended Beyond = 1e15L;
  // Bound of the error of one extended operation on a scaled value below 1e15
  // (half an ulp is at most 2^-15), with room to spare.
  constexpr Extended ScalingMargin = 1.0L / 16384;
  // The decade by comparisons, which the processor predicts and runs ahead
  // of, rather than by taking the value apart: e10 with 10^e10 <= magnitude
  // < 10^(e10+1), give or take one where a power of ten is not a double.
  // The comparisons are of doubles, which cost less than extended ones.
  const double approximate = static_cast<double>(magnitude);
  if (!(approximate >= DecadeStarts[0] && approximate < DecadeStarts[DecadeCount - 1])) {
    return false;
  }
  int low = 0;
  int high = DecadeCount - 1;  // DecadeStarts[low] <= approximate < DecadeStarts[high]
  while (high - low > 1) {
    const int middle = (low + high) / 2;
    if (approximate >= DecadeStarts[middle]) {
      low = middle;
      // Kept a branch: a conditional move would put the search on the path
      // of the value.
      asm volatile("");
    } else {
      high = middle;
    }
  }
  int k = 14 - (low + LowestDecade);
  auto scale = [](Extended m, int power) {
    return power >= 0 ? m * PowerOfTen(power) : m / PowerOfTen(-power);
  };
  Extended s = scale(magnitude, k);
  while (s >= Beyond) {
    if (--k < -MaxExactPower) return false;
    s = scale(magnitude, k);
  }
  if (s < Lowest) {
    if (++k > MaxExactPower) return false;
    s = scale(magnitude, k);
  }
  Extended margin = ScalingMargin;
  if (absError > 0) {
    margin += scale(absError, k) * 1.001L;
    // Below 1e14 the digits are one place finer: the exact value must not lie
    // there.
    if (s - margin < Lowest) return false;
  }
  const Extended n = (s + TwoTo63) - TwoTo63;
  if (0.5L - std::fabs(s - n) <= margin) return false;
  rounded = k >= 0 ? n / PowerOfTen(k) : n * PowerOfTen(-k);
  return true;
}

}  // namespace decimal_rounding

[[gnu::always_inline]] inline Extended RoundTo15Digits(Extended value) {
  if (value == 0) return 0;
  Extended rounded;
  if (decimal_rounding::RoundMagnitude(std::fabs(value), 0, rounded)) {
    return value < 0 ? -rounded : rounded;
  }
  return decimal_rounding::RoundThroughText(value);
}

[[gnu::always_inline]] inline bool TryRoundTo15Digits(Extended value, Extended absError,
                                                      Extended& rounded) {
  if (value == 0 || !(absError >= 0)) return false;
  Extended magnitude;
  if (!decimal_rounding::RoundMagnitude(std::fabs(value), absError, magnitude)) return false;
  rounded = value < 0 ? -magnitude : magnitude;
  return true;
}

inline Extended Kept(Extended value) {
  return std::fabs(value) < std::numeric_limits<Extended>::min() ? RoundTo15Digits(value) : value;
}

}  // namespace tracelon

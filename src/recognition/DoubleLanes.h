// Eight doubles side by side, as two AVX2 vectors of four, for the maths of
// short decimals: the usual arithmetic lane by lane, masks, and the
// error-free sums and products of double-double arithmetic. Every step works
// on both halves at once: the steps of the maths wait for each other, and two
// chains side by side keep the processor's units busy. The functions here
// are inlined into callers compiled for AVX2 and fused multiply-add
// (TRACELON_LANES), which run only on a processor that has them.
#pragma once

#include <immintrin.h>

#include <bit>
#include <cstdint>

#define TRACELON_LANES __attribute__((target("avx2,fma"), always_inline)) inline

namespace tracelon::decimal_maths {

// The lanes taken at a time.
inline constexpr int Width = 8;

// Counts rounded up to whole groups of Width.
constexpr int Padded(int count) { return (count + Width - 1) / Width * Width; }

using Quad = __m256d;

// Eight doubles.
struct Lanes {
  Quad half[2];
};

// Eight double-doubles.
struct PairLanes {
  Lanes high;
  Lanes low;
};

TRACELON_LANES Lanes Splat(double v) { return {{_mm256_set1_pd(v), _mm256_set1_pd(v)}}; }

TRACELON_LANES Lanes operator+(Lanes a, Lanes b) {
  return {{a.half[0] + b.half[0], a.half[1] + b.half[1]}};
}
TRACELON_LANES Lanes operator-(Lanes a, Lanes b) {
  return {{a.half[0] - b.half[0], a.half[1] - b.half[1]}};
}
TRACELON_LANES Lanes operator*(Lanes a, Lanes b) {
  return {{a.half[0] * b.half[0], a.half[1] * b.half[1]}};
}
TRACELON_LANES Lanes operator/(Lanes a, Lanes b) {
  return {{a.half[0] / b.half[0], a.half[1] / b.half[1]}};
}
TRACELON_LANES Lanes operator-(Lanes a) { return {{-a.half[0], -a.half[1]}}; }
TRACELON_LANES Lanes operator+(Lanes a, double b) { return a + Splat(b); }
TRACELON_LANES Lanes operator-(Lanes a, double b) { return a - Splat(b); }
TRACELON_LANES Lanes operator*(Lanes a, double b) { return a * Splat(b); }
TRACELON_LANES Lanes operator+(double a, Lanes b) { return Splat(a) + b; }
TRACELON_LANES Lanes operator-(double a, Lanes b) { return Splat(a) - b; }
TRACELON_LANES Lanes operator*(double a, Lanes b) { return Splat(a) * b; }

TRACELON_LANES Lanes Fma(Lanes a, Lanes b, Lanes c) {
  return {{_mm256_fmadd_pd(a.half[0], b.half[0], c.half[0]),
           _mm256_fmadd_pd(a.half[1], b.half[1], c.half[1])}};
}

TRACELON_LANES Lanes And(Lanes a, Lanes b) {
  return {{_mm256_and_pd(a.half[0], b.half[0]), _mm256_and_pd(a.half[1], b.half[1])}};
}

TRACELON_LANES Lanes Xor(Lanes a, Lanes b) {
  return {{_mm256_xor_pd(a.half[0], b.half[0]), _mm256_xor_pd(a.half[1], b.half[1])}};
}

TRACELON_LANES Lanes Abs(Lanes a) {
  const Quad sign = _mm256_set1_pd(-0.0);
  return {{_mm256_andnot_pd(sign, a.half[0]), _mm256_andnot_pd(sign, a.half[1])}};
}

// All ones where the comparison holds, false for a NaN; the lanes where both
// hold; b where the mask is set, a elsewhere.
template <int Predicate>
TRACELON_LANES Lanes Compare(Lanes a, Lanes b) {
  return {{_mm256_cmp_pd(a.half[0], b.half[0], Predicate),
           _mm256_cmp_pd(a.half[1], b.half[1], Predicate)}};
}
TRACELON_LANES Lanes AtMost(Lanes a, Lanes b) { return Compare<_CMP_LE_OQ>(a, b); }
TRACELON_LANES Lanes Below(Lanes a, Lanes b) { return Compare<_CMP_LT_OQ>(a, b); }
TRACELON_LANES Lanes Both(Lanes a, Lanes b) { return And(a, b); }
TRACELON_LANES Lanes Blend(Lanes a, Lanes b, Lanes mask) {
  return {{_mm256_blendv_pd(a.half[0], b.half[0], mask.half[0]),
           _mm256_blendv_pd(a.half[1], b.half[1], mask.half[1])}};
}

// One bit a lane: its sign, or whether its mask is set.
TRACELON_LANES int MaskOf(Lanes a) {
  return _mm256_movemask_pd(a.half[0]) | _mm256_movemask_pd(a.half[1]) << 4;
}

// Whether every lane holds what the first holds.
TRACELON_LANES bool Uniform(Lanes a) {
  const Quad first = _mm256_permute4x64_pd(a.half[0], 0);
  return MaskOf(Compare<_CMP_EQ_OQ>(a, Lanes{{first, first}})) == 0xff;
}

// Lanes built from registers: a vector load of values just stored one by one
// would wait for the stores.
TRACELON_LANES Lanes LanesOf(const double (&v)[Width]) {
  return {{_mm256_setr_pd(v[0], v[1], v[2], v[3]), _mm256_setr_pd(v[4], v[5], v[6], v[7])}};
}

TRACELON_LANES Lanes LanesOfBits(const int64_t (&v)[Width]) {
  return {{_mm256_castsi256_pd(_mm256_setr_epi64x(v[0], v[1], v[2], v[3])),
           _mm256_castsi256_pd(_mm256_setr_epi64x(v[4], v[5], v[6], v[7]))}};
}

TRACELON_LANES void BitsOf(Lanes a, int64_t (&n)[Width]) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(n), _mm256_castpd_si256(a.half[0]));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(n + 4), _mm256_castpd_si256(a.half[1]));
}

// The biased exponent fields of nonnegative doubles, 64 bits a lane.
struct Fields {
  __m256i half[2];
};

TRACELON_LANES Fields ExponentFields(Lanes magnitude) {
  return {{_mm256_srli_epi64(_mm256_castpd_si256(magnitude.half[0]), 52),
           _mm256_srli_epi64(_mm256_castpd_si256(magnitude.half[1]), 52)}};
}

// Fields less the bias, as doubles: each put into the digits of 2^52, less
// 2^52 and the bias.
TRACELON_LANES Lanes Unbiased(const Fields& f) {
  const __m256i two52 = _mm256_castpd_si256(_mm256_set1_pd(0x1p52));
  return Lanes{{_mm256_castsi256_pd(_mm256_or_si256(f.half[0], two52)),
                _mm256_castsi256_pd(_mm256_or_si256(f.half[1], two52))}} -
         (0x1p52 + 1023);
}

// The binary exponents b of nonnegative doubles, 2^b <= v < 2^(b+1) for
// the normal ones.
TRACELON_LANES Lanes BinaryExponents(Lanes magnitude) {
  return Unbiased(ExponentFields(magnitude));
}

// 2^-b for the fields' b, where it is a normal double (anything elsewhere).
TRACELON_LANES Lanes InversePowers(const Fields& f) {
  const __m256i top = _mm256_set1_epi64x(2046);
  return {{_mm256_castsi256_pd(_mm256_slli_epi64(_mm256_sub_epi64(top, f.half[0]), 52)),
           _mm256_castsi256_pd(_mm256_slli_epi64(_mm256_sub_epi64(top, f.half[1]), 52))}};
}

TRACELON_LANES Lanes Floor(Lanes a) {
  return {{_mm256_floor_pd(a.half[0]), _mm256_floor_pd(a.half[1])}};
}

// a + b and a * b exactly, as a rounded value and its error.
TRACELON_LANES PairLanes TwoSum(Lanes a, Lanes b) {
  const Lanes s = a + b;
  const Lanes bb = s - a;
  return {s, (a - (s - bb)) + (b - bb)};
}

// The same for |a| >= |b| (or a zero).
TRACELON_LANES PairLanes FastTwoSum(Lanes a, Lanes b) {
  const Lanes s = a + b;
  return {s, b - (s - a)};
}

TRACELON_LANES PairLanes TwoProduct(Lanes a, Lanes b) {
  const Lanes p = a * b;
  return {p, Fma(a, b, -p)};
}

// (high + low) * p, within 2^-100 of it.
TRACELON_LANES PairLanes Product(Lanes high, Lanes low, const PairLanes& p) {
  const PairLanes product = TwoProduct(high, p.high);
  return FastTwoSum(product.high, product.low + (high * p.low + low * p.high));
}

// Adding and subtracting it rounds to an integer below 2^51; the sum's bits
// less its own are that integer.
constexpr double RoundingMagic = 0x1.8p52;

TRACELON_LANES void IntegersOf(Lanes shifted, int64_t (&n)[Width]) {
  // Wrapping around in the lanes that hold no such integer.
  const __m256i magic = _mm256_set1_epi64x(std::bit_cast<int64_t>(RoundingMagic));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(n),
                      _mm256_sub_epi64(_mm256_castpd_si256(shifted.half[0]), magic));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(n + 4),
                      _mm256_sub_epi64(_mm256_castpd_si256(shifted.half[1]), magic));
}

}  // namespace tracelon::decimal_maths

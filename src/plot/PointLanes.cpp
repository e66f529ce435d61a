/*
 * Writes runs of extended values and turns values into pixel positions, with vector kernels or
 * plain loops. FillRun and Place choose at each call: a lane set that is named and that the
 * processor has leads to the avx2 or avx512 entry points, anything else to FillPlain and
 * PlacePlain. PlaceAll gives PlaceGroup whole groups of LaneCount values and passes the remainder
 * through local arrays, so that a group never reaches past count.
 */
#include "plot/PointLanes.h"

#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "formula/fast/DecimalMaths.h"

namespace tracelon::point_lanes {

namespace {

using decimal_maths::Pad;
using decimal_maths::RoundingMagic;

// The kernels twice, each over its lanes, inlined into entry points compiled
// for its instructions.
#define TRACELON_ENTRY_POINTS                                                                   \
  [[gnu::noinline]] TRACELON_TARGET void Fill(uint64_t mantissa, uint64_t increment, bool down, \
                                              uint16_t signExponent, std::size_t count,         \
                                              Extended* out) {                                  \
    FillLanes(mantissa, increment, down, signExponent, count, out);                             \
  }                                                                                             \
  [[gnu::noinline]] TRACELON_TARGET void PlaceAll(const Extended* v, std::size_t count,         \
                                                  double scale, bool negate, int64_t origin,    \
                                                  int64_t* out) {                               \
    const Lanes factor = Splat(scale);                                                          \
    const Words shift = WordsOf(origin);                                                        \
    std::size_t start = 0;                                                                      \
    for (; start + LaneCount <= count; start += LaneCount) {                                    \
      PlaceGroup(v + start, factor, negate, shift, out + start);                                \
    }                                                                                           \
    if (start == count) return;                                                                 \
    /* The last values from a copy, zeros after them. */                                        \
    Extended values[LaneCount] = {};                                                            \
    int64_t positions[LaneCount];                                                               \
    std::copy(v + start, v + count, values);                                                    \
    PlaceGroup(values, factor, negate, shift, positions);                                       \
    std::copy(positions, positions + (count - start), out + start);                             \
  }

// The include expands these kernels and TRACELON_ENTRY_POINTS for each lane set, giving the avx2
// and avx512 functions called below, so both macros must be defined before it.
#define TRACELON_KERNELS "plot/PointKernels.inc"
#include "formula/fast/simd/EachLaneSet.inc"
#undef TRACELON_KERNELS
#undef TRACELON_ENTRY_POINTS

// The same without lanes.
void FillPlain(uint64_t mantissa, uint64_t increment, bool down, uint16_t signExponent,
               std::size_t count, Extended* out) {
  static_assert(sizeof(Extended) == 16);
  for (std::size_t i = 0; i < count; ++i) {
    // The value takes ten bytes, 8 of mantissa and 2 of sign and exponent; zeroing gives the 6
    // padding bytes a fixed content.
    unsigned char bytes[sizeof(Extended)] = {};
    std::memcpy(bytes, &mantissa, 8);
    std::memcpy(bytes + 8, &signExponent, 2);
    std::memcpy(out + i, bytes, sizeof bytes);
    // Unsigned, so it wraps modulo 2^64. From 2^63 + 10 with increment 3 and down, the mantissas
    // run 2^63 + 10, 2^63 + 7, 2^63 + 4.
    mantissa = down ? mantissa - increment : mantissa + increment;
  }
}

// The product in extended and its nearest integer, where it lies below
// 2^40, as the lanes take it.
int64_t PlacePlain(Extended v, double scale, bool negate, int64_t origin) {
  const Extended product = v * static_cast<Extended>(scale);
  // The negated comparison catches NaN too. Below 2^40, with |origin| at most MaxOrigin, the sum
  // below can neither overflow nor equal NotPlaced.
  if (!(std::fabs(product) < 0x1p40L)) return NotPlaced;
  // In the default rounding mode halves go to the even integer, the same way on both sides of
  // zero, so negating may follow the rounding: 1.25 * 10 = 12.5 becomes 12, and with negate and
  // origin 150 the result is 138.
  const auto n = static_cast<int64_t>(std::nearbyint(product));
  return (negate ? -n : n) + origin;
}

}  // namespace

void FillRun(uint64_t mantissa, uint64_t increment, bool down, uint16_t signExponent,
             std::size_t count, Extended* out, std::optional<LaneSet> lanes) {
  // Running instructions the processor lacks would fault, so a set named by the caller is checked
  // as well.
  if (!lanes || !ProcessorHas(*lanes)) {
    FillPlain(mantissa, increment, down, signExponent, count, out);
  } else {
    (*lanes == LaneSet::Avx512 ? avx512::Fill : avx2::Fill)(mantissa, increment, down, signExponent,
                                                            count, out);
  }
}

void Place(const Extended* v, std::size_t count, double scale, bool negate, int64_t origin,
           int64_t* out, std::optional<LaneSet> lanes) {
  if (!lanes || !ProcessorHas(*lanes)) {
    for (std::size_t i = 0; i < count; ++i) out[i] = PlacePlain(v[i], scale, negate, origin);
  } else {
    (*lanes == LaneSet::Avx512 ? avx512::PlaceAll : avx2::PlaceAll)(v, count, scale, negate, origin,
                                                                    out);
  }
}

}  // namespace tracelon::point_lanes

// The points of a curve or a scan in lanes, many at a time: their x made by
// adding the step again and again, and the pixel positions of values under
// the plot mapping, bit for bit what the one-point code gives (the extended
// additions, products and roundings of Maths.h). The lanes are those of the
// formula's decimal layer (formula/fast/simd): the widest set the processor
// has, or one named, and plain loops where there is none, with the same
// results.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "formula/fast/simd/LaneSet.h"
#include "numeric/NumericText.h"

namespace tracelon::point_lanes {

// out[i], i below count: the extended value of the sign and exponent field
// and the 64-bit mantissa `mantissa` plus i times `increment` (minus, where
// `down`), modulo 2^64: the points of a run of one binade in which adding
// the step adds the same number of units each time.
void FillRun(uint64_t mantissa, uint64_t increment, bool down, uint16_t signExponent,
             std::size_t count, Extended* out, std::optional<LaneSet> lanes = ProcessorLanes());

// What Place writes for a value it leaves to the caller.
inline constexpr int64_t NotPlaced = INT64_MIN;
// The largest origin that Place takes: with it, no position reaches the
// canvas's bounds.
inline constexpr int64_t MaxOrigin = int64_t{1} << 61;

// out[i], i below count: Round(v[i] * scale) + origin, or, where `negate`,
// Round(-(v[i] * scale)) + origin, the product of the extended value and the
// scale (a whole number) rounded to extended and then to the nearest
// integer, as Round does; NotPlaced where the lanes leave it: a value that is
// not finite and normal, a product of 2^40 or more in magnitude, or one that
// lies within its rounding error of a half. |origin| at most MaxOrigin.
void Place(const Extended* v, std::size_t count, double scale, bool negate, int64_t origin,
           int64_t* out, std::optional<LaneSet> lanes = ProcessorLanes());

}  // namespace tracelon::point_lanes

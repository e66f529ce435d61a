// The x values of a curve or a scan: each the one before plus the step, in
// extended arithmetic, made many at a time with the same bits as adding the
// step point by point.
//
// Within a binade, where a point and its sum with the step keep their sign
// and binary exponent, adding the step adds the same number of units of the
// 64-bit mantissa every time: the step in units, rounded to the nearest
// integer. Where the step lies half way between two numbers of units, the
// first sum rounds to an even mantissa and every later one adds the even
// number of the two. So a run of points inside a binade is filled in lanes
// (point_lanes::FillRun), and only the sums that cross into another binade
// (or come near it) are added one by one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>

#include "formula/fast/simd/LaneSet.h"
#include "numeric/NumericText.h"

namespace tracelon {

class StepSequence {
 public:
  // Where the points end: after the first one beyond the bound (that one
  // made too), or before the first one that reaches it (that one not made).
  enum class End { AfterBeyond, BeforeReaching };

  // The points after `last`, with the step (above zero) and the bound.
  // `checked`: the sums as Add, which raises EOverflow where a sum leaves the
  // extended range; otherwise as the plain extended addition.
  StepSequence(Extended last, Extended step, Extended bound, End end, bool checked,
               std::optional<LaneSet> lanes = ProcessorLanes());

  // Writes the next points, at most count; returns how many. Fewer than
  // count only once the points have ended: at the bound, or before a sum that
  // raised, which Failure() then holds.
  std::size_t Next(Extended* out, std::size_t count);

  bool Ended() const { return ended_; }
  std::exception_ptr Failure() const { return failure_; }
  // The last point made.
  Extended Last() const { return last_; }

  // A run of points after x, the plan of FillRun: the first point's mantissa,
  // the units added (subtracted where down) from one to the next, the sign
  // and exponent field, and how many points stay inside x's binade with room
  // to spare (0: the next sum is added by itself).
  struct Run {
    uint64_t first = 0;
    uint64_t increment = 0;
    bool down = false;
    uint16_t signExponent = 0;
    uint64_t points = 0;
  };
  static Run RunAfter(Extended x, Extended step);

 private:
  // Whether x ends the points.
  bool Ends(Extended x) const { return end_ == End::AfterBeyond ? x > bound_ : !(x < bound_); }
  // out[0 ... count) ends the points: where (binary search, the points
  // grow), else count.
  std::size_t FirstEnding(const Extended* out, std::size_t count) const;

  Extended last_;
  Extended step_;
  Extended bound_;
  End end_;
  bool checked_;
  std::optional<LaneSet> lanes_;
  bool ended_ = false;
  std::exception_ptr failure_;
};

}  // namespace tracelon

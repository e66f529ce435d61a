#include "plot/StepSequence.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "numeric/Maths.h"
#include "plot/PointLanes.h"

namespace tracelon {

namespace {

using Wide = unsigned __int128;

constexpr uint64_t IntegerBit = uint64_t{1} << 63;

struct Bits {
  uint64_t mantissa;
  uint16_t signExponent;
};

Bits BitsOf(Extended v) {
  static_assert(sizeof(Extended) >= 10);
  Bits bits;
  std::memcpy(&bits.mantissa, &v, 8);
  std::memcpy(&bits.signExponent, reinterpret_cast<const char*>(&v) + 8, 2);
  return bits;
}

// A finite normal value: the exponent field neither 0 nor all ones, the
// integer bit set.
bool Normal(const Bits& bits) {
  const unsigned field = bits.signExponent & 0x7fff;
  return field != 0 && field != 0x7fff && (bits.mantissa & IntegerBit) != 0;
}

}  // namespace

StepSequence::Run StepSequence::RunAfter(Extended x, Extended step) {
  Run run;
  const Bits point = BitsOf(x);
  const Bits by = BitsOf(step);
  if (!Normal(point) || !Normal(by) || (by.signExponent & 0x8000) != 0) return run;
  // The step in units of x's binade: its mantissa times 2^shift.
  const int shift = (by.signExponent & 0x7fff) - (point.signExponent & 0x7fff);
  if (shift > 0) return run;  // 2^64 units or more: out of the binade at once
  const uint64_t m = point.mantissa;
  uint64_t whole = 0;  // whole units
  Wide rest = 0;       // the rest, in units of 2^shift
  Wide half = 0;
  if (shift == 0) {
    whole = by.mantissa;
  } else if (shift >= -64) {
    const int down = -shift;
    whole = down == 64 ? 0 : by.mantissa >> down;
    rest = Wide{by.mantissa} & ((Wide{1} << down) - 1);
    half = Wide{1} << (down - 1);
  } else {
    // Less than a quarter unit: the sums are x itself.
    rest = 0;
    half = 1;
  }
  uint64_t increment = whole;
  uint64_t first = whole;
  if (rest > half) {
    increment = first = whole + 1;
  } else if (rest == half && half != 0) {
    // Half way: the first sum rounds to the even mantissa, and from an even
    // mantissa the even number of units comes next every time.
    first = whole + ((m + whole) & 1);
    increment = whole + (whole & 1);
  }
  run.increment = increment;
  run.signExponent = point.signExponent;
  run.down = (point.signExponent & 0x8000) != 0;
  // Every sum made must stay inside the binade by more than a unit, so that
  // it rounds as there.
  constexpr Wide Highest = (Wide{1} << 64) - 2;
  constexpr Wide Lowest = (Wide{1} << 63) + 1;
  constexpr uint64_t Unbounded = std::numeric_limits<uint64_t>::max();
  if (!run.down) {
    const Wide start = Wide{m} + first;
    if (start > Highest) return run;
    run.first = static_cast<uint64_t>(start);
    run.points =
        increment == 0 ? Unbounded : static_cast<uint64_t>(1 + (Highest - start) / increment);
  } else {
    if (Wide{m} < Lowest + first) return run;
    const Wide start = Wide{m} - first;
    run.first = static_cast<uint64_t>(start);
    run.points =
        increment == 0 ? Unbounded : static_cast<uint64_t>(1 + (start - Lowest) / increment);
  }
  return run;
}

StepSequence::StepSequence(Extended last, Extended step, Extended bound, End end, bool checked,
                           std::optional<LaneSet> lanes)
    : last_(last), step_(step), bound_(bound), end_(end), checked_(checked), lanes_(lanes) {}

std::size_t StepSequence::FirstEnding(const Extended* out, std::size_t count) const {
  if (count == 0 || !Ends(out[count - 1])) return count;
  std::size_t low = 0;
  std::size_t high = count - 1;  // out[high] ends
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    if (Ends(out[middle])) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  return low;
}

std::size_t StepSequence::Next(Extended* out, std::size_t count) {
  std::size_t made = 0;
  while (made < count && !ended_) {
    const Run run = RunAfter(last_, step_);
    if (run.points == 0) {
      Extended sum = 0;
      try {
        sum = checked_ ? Add(last_, step_) : last_ + step_;
      } catch (...) {
        failure_ = std::current_exception();
        ended_ = true;
        break;
      }
      if (Ends(sum)) {
        ended_ = true;
        if (end_ == End::BeforeReaching) break;
      }
      out[made++] = sum;
      last_ = sum;
      continue;
    }
    const std::size_t points =
        static_cast<std::size_t>(std::min<uint64_t>(run.points, count - made));
    point_lanes::FillRun(run.first, run.increment, run.down, run.signExponent, points, out + made,
                         lanes_);
    const std::size_t ending = FirstEnding(out + made, points);
    std::size_t taken = points;
    if (ending < points) {
      ended_ = true;
      taken = end_ == End::AfterBeyond ? ending + 1 : ending;
    }
    made += taken;
    if (taken > 0) last_ = out[made - 1];
  }
  return made;
}

}  // namespace tracelon

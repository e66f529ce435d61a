// The points of a curve or a scan made many at a time: the x values of
// StepSequence against adding the step point by point, and the pixel
// positions of point_lanes::Place against Round, in every set of lanes the
// processor has and without lanes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "numeric/Failures.h"
#include "numeric/Maths.h"
#include "plot/PointLanes.h"
#include "plot/StepSequence.h"

namespace tracelon {
namespace {

using Limits = std::numeric_limits<Extended>;
using End = StepSequence::End;

bool SameBits(Extended a, Extended b) { return std::memcmp(&a, &b, 10) == 0; }

std::string Bits(Extended v) {
  char text[64];
  unsigned char bytes[10];
  std::memcpy(bytes, &v, sizeof bytes);
  std::snprintf(text, sizeof text, "%.21Lg (%02x%02x %02x%02x%02x%02x%02x%02x%02x%02x)", v,
                bytes[9], bytes[8], bytes[7], bytes[6], bytes[5], bytes[4], bytes[3], bytes[2],
                bytes[1], bytes[0]);
  return text;
}

struct Way {
  std::optional<LaneSet> lanes;
  const char* name;
};

// Without lanes, and each set the processor has.
std::vector<Way> Ways() {
  std::vector<Way> ways = {{std::nullopt, "without lanes"}};
  if (ProcessorHas(LaneSet::Avx2)) ways.push_back({LaneSet::Avx2, "AVX2"});
  if (ProcessorHas(LaneSet::Avx512)) ways.push_back({LaneSet::Avx512, "AVX-512"});
  return ways;
}

struct Chain {
  std::vector<Extended> points;
  bool failed = false;
};

// The points one addition at a time, as the draw command and the scan have
// always made them.
Chain AddedOneByOne(Extended first, Extended step, Extended bound, End end, bool checked,
                    std::size_t most) {
  Chain chain;
  Extended x = first;
  while (chain.points.size() < most) {
    try {
      x = checked ? Add(x, step) : x + step;
    } catch (const EOverflow&) {
      chain.failed = true;
      break;
    }
    if (end == End::AfterBeyond) {
      chain.points.push_back(x);
      if (x > bound) break;
    } else {
      if (!(x < bound)) break;
      chain.points.push_back(x);
    }
  }
  return chain;
}

// The sequence taken in pieces of `piece` points, against one addition at a
// time; returns how many points differed.
int Compare(Extended first, Extended step, Extended bound, End end, bool checked, std::size_t most,
            std::size_t piece, const Way& way) {
  const Chain expected = AddedOneByOne(first, step, bound, end, checked, most);
  StepSequence sequence(first, step, bound, end, checked, way.lanes);
  std::vector<Extended> made;
  std::vector<Extended> buffer(piece);
  while (made.size() < most && !sequence.Ended()) {
    const std::size_t wanted = std::min(piece, most - made.size());
    const std::size_t got = sequence.Next(buffer.data(), wanted);
    made.insert(made.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(got));
    if (got < wanted) {
      EXPECT_TRUE(sequence.Ended());
      break;
    }
  }
  const std::string what = "from " + Bits(first) + " by " + Bits(step) + " " + way.name;
  EXPECT_EQ(made.size(), expected.points.size()) << what;
  EXPECT_EQ(sequence.Failure() != nullptr, expected.failed) << what;
  int differences = 0;
  for (std::size_t i = 0; i < std::min(made.size(), expected.points.size()); ++i) {
    if (SameBits(made[i], expected.points[i])) continue;
    if (++differences <= 3) {
      ADD_FAILURE() << what << " point " << i << "\n  one by one: " << Bits(expected.points[i])
                    << "\n  sequence:   " << Bits(made[i]);
    }
  }
  return differences;
}

// Runs that cross binades upwards and downwards, pass zero, meet steps half
// way between two numbers of units (the first sum even, then the even
// number of units), steps lost in x, extended steps as the scan's h, huge,
// tiny and denormal values, and a sum that overflows.
TEST(StepSequenceTest, GivesTheBitsOfAddingTheStepPointByPoint) {
  struct Case {
    const char* name;
    Extended first;
    Extended step;
    Extended bound;
    std::size_t most;
  };
  const Extended big = Limits::max();
  const Case cases[] = {
      {"design", -10, 0.001, 10, 30000},
      {"design step from zero", 0, 0.001, 10, 30000},
      {"odd double step", 4, std::nextafter(0.001, 1.0), 1000, 30000},
      {"step of one and a half units", 4, 3 * 0x1p-62L, 8, 5000},
      {"step of half a unit at an odd mantissa", 1 + 0x1p-63L, 0x1p-64L, 2, 100},
      {"step of half a unit at an even mantissa", 1, 0x1p-64L, 2, 100},
      {"step lost in x", 1e10L, 1e-20L, 2e10L, 100},
      {"extended step", -10, 0.00001L, 10, 30000},
      {"extended step of a third", -1, 1.0L / 3, 1e6L, 30000},
      {"negative binades downwards", -1e6L, 12345.678, 1e6L, 30000},
      {"huge", 1e4000L, 1e3990L, 1e4001L, 30000},
      {"denormal start", 1e-4940L, 1e-4935L, 1, 3000},
      {"from below the extended minimum", -Limits::min(), Limits::denorm_min(), 1, 300},
      {"overflowing sums", big / 4 * 3, big / 8, big, 30},
  };
  for (const Way& way : Ways()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      for (const End end : {End::AfterBeyond, End::BeforeReaching}) {
        for (const bool checked : {false, true}) {
          for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{4096}}) {
            Compare(c.first, c.step, c.bound, end, checked, c.most, piece, way);
          }
        }
      }
    }
  }
}

// Starts, steps and bounds of every magnitude and sign: the runs' ends fall
// everywhere.
TEST(StepSequenceTest, GeneratedStartsAndStepsGiveTheSameBits) {
  std::mt19937_64 random(32);
  auto uniform = [&] { return static_cast<Extended>(random()) / 18446744073709551616.0L; };
  int differences = 0;
  for (int i = 0; i < 3000 && differences == 0; ++i) {
    const int scale = static_cast<int>(random() % 80) - 40;
    const Extended first = std::ldexp(uniform() - 0.5L, scale);
    Extended step = std::ldexp(uniform() + 0.001L, scale - static_cast<int>(random() % 40));
    if (random() % 2) step = static_cast<double>(step);  // as the draw command's step
    const Extended bound = first + step * static_cast<Extended>(random() % 2000);
    const End end = random() % 2 ? End::AfterBeyond : End::BeforeReaching;
    for (const Way& way : Ways()) {
      differences += Compare(first, step, bound, end, random() % 2, 2500, 1 + random() % 600, way);
    }
  }
}

// Round(v * scale) + origin (negated before the origin for rows), with the
// failure it raises, as the one-point code places a point.
struct Placed {
  bool raised = false;
  int64_t position = 0;
};

Placed ByRound(Extended v, double scale, bool negate, int64_t origin) {
  Placed placed;
  try {
    const Extended product = v * static_cast<Extended>(scale);
    placed.position = Round(negate ? -product : product) + origin;
  } catch (const EInvalidOp&) {
    placed.raised = true;
  }
  return placed;
}

// Values of a sweep, halves and their neighbours, zeros of both signs,
// values of every magnitude, denormal and not finite ones, at the scales a
// plot has and beyond.
TEST(PointLanesTest, PlacesAsRoundOrLeavesTheValue) {
  std::vector<Extended> values;
  for (Extended x = -10; x <= 10; x += 0.001L) values.push_back(x);
  const double scales[] = {0, 1, 28, 30, 55, 550, 1e6, 0x1p52, 1e15};
  std::mt19937_64 random(7);
  for (int i = 0; i < 3000; ++i) {
    const double scale = scales[random() % 9];
    const Extended half = (static_cast<Extended>(random() % 20000) - 10000 + 0.5L) /
                          (scale == 0 ? 1 : static_cast<Extended>(scale));
    for (int step = -2; step <= 2; ++step) {
      values.push_back(std::nextafter(half, step * Limits::infinity()));
    }
    values.push_back(std::ldexp(static_cast<Extended>(random()) / 1e19L - 0.9L,
                                static_cast<int>(random() % 2000) - 1000));
  }
  for (const Extended v :
       {0.0L, -0.0L, Limits::infinity(), -Limits::infinity(), Limits::quiet_NaN(),
        Limits::denorm_min(), Limits::max(), 0x1p40L, -0x1p40L, 0x1p-900L, 0x1p-901L}) {
    values.push_back(v);
  }
  const int64_t origins[] = {0, 280, -110, point_lanes::MaxOrigin, -point_lanes::MaxOrigin};
  for (const Way& way : Ways()) {
    for (const double scale : scales) {
      for (const int64_t origin : origins) {
        for (const bool negate : {false, true}) {
          std::vector<int64_t> positions(values.size());
          point_lanes::Place(values.data(), values.size(), scale, negate, origin, positions.data(),
                             way.lanes);
          int differences = 0;
          for (std::size_t i = 0; i < values.size() && differences < 3; ++i) {
            if (positions[i] == point_lanes::NotPlaced) continue;
            const Placed expected = ByRound(values[i], scale, negate, origin);
            if (!expected.raised && expected.position == positions[i]) continue;
            ++differences;
            ADD_FAILURE() << way.name << " " << Bits(values[i]) << " scale " << scale << " origin "
                          << origin << (negate ? " negated" : "")
                          << "\n  Round: " << expected.position << " lanes: " << positions[i];
          }
        }
      }
    }
  }
}

// The lanes leave only what lies within its rounding error of a half, large
// or not plain: nearly every point of a sweep is placed (only six of its
// 20 001 lie within 10^-16 of a half), at every count (the last group from
// a copy), and nothing is written beyond the count.
TEST(PointLanesTest, PlacesNearlyEveryPointOfASweep) {
  std::vector<Extended> values;
  for (Extended x = -10; x <= 10; x += 0.001L) values.push_back(x);
  for (const Way& way : Ways()) {
    for (const std::size_t count : {values.size(), std::size_t{1}, std::size_t{13}}) {
      std::vector<int64_t> positions(count + 1, 0);
      point_lanes::Place(values.data(), count, 28, false, 280, positions.data(), way.lanes);
      std::size_t left = 0;
      for (std::size_t i = 0; i < count; ++i) {
        if (positions[i] == point_lanes::NotPlaced) {
          ++left;
          continue;
        }
        ASSERT_EQ(positions[i], ByRound(values[i], 28, false, 280).position)
            << way.name << " " << Bits(values[i]);
      }
      EXPECT_LE(left * 1000, count) << way.name;
      EXPECT_EQ(positions[count], 0) << way.name;
    }
  }
}

}  // namespace
}  // namespace tracelon

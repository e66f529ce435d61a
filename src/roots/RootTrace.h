// The course of one root search, bracket by bracket: every step that the
// bisection and the chord method took, as they took it. Recorded while the
// search runs, so that a student can follow the two methods side by side.
#pragma once

#include <cstdint>
#include <vector>

#include "numeric/NumericText.h"

namespace tracelon {

// Why a method ended.
enum class MethodStop {
  Running,      // a failure ended the search inside this method, or it never started
  Tolerance,    // the bracket became no wider than epsilon
  ZeroAtEnd,    // F is exactly zero at an end of the scan bracket
  ZeroAtPoint,  // F is exactly zero at the new point c
  NoShrink,     // bisection: the midpoint equals an end, the bracket cannot shrink
  NoMove,       // chords: the new chord point equals the previous one
  StepLimit,    // chords: the step limit was reached
  Unevaluable,  // F cannot be evaluated at the new point c
};

// One step: the bracket [a, b] in which the new point c was found, F(c) and
// the width b - a of that bracket. The chord method evaluates F at its last
// point only when it takes a further step; until then fcKnown is false. The
// chord method also keeps F(a) and F(b), through which its chord runs.
struct IterationStep {
  int k = 0;
  Extended a = 0;
  Extended b = 0;
  Extended c = 0;
  Extended fc = 0;
  bool fcKnown = false;
  Extended width = 0;
  Extended fa = 0;
  Extended fb = 0;
  bool endsKnown = false;
};

struct MethodTrace {
  // The first steps taken, as many as the search keeps; stepCount counts all.
  std::vector<IterationStep> steps;
  int64_t stepCount = 0;
  Extended finalA = 0;  // the bracket the method ended with
  Extended finalB = 0;
  Extended result = 0;      // what the table shows, before rounding
  int64_t evaluations = 0;  // evaluations of F made by this method
  MethodStop stop = MethodStop::Running;
};

// Row `row` of the results table: the scan bracket [x1, x2] and both methods.
struct BracketTrace {
  int row = 0;
  Extended x1 = 0;
  Extended x2 = 0;
  MethodTrace bisection;
  MethodTrace chords;
};

}  // namespace tracelon

// The maths of the compiled evaluation: results equal to the bit to the
// checked routines of Maths.h followed by the 15-digit rounding of a written
// back result, by shorter ways where they provably agree.
#pragma once

#include <cmath>

#include "platform/DecimalRounding.h"
#include "platform/Maths.h"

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

// RoundTo15Digits of Sin, Cos, Exp, Ln and PowerOf.
Extended RoundedSin(Extended v);
Extended RoundedCos(Extended v);
Extended RoundedExp(Extended v);
Extended RoundedLn(Extended v);  // v >= 1e-10
Extended RoundedPower(Extended base, Extended exponent);

}  // namespace tracelon

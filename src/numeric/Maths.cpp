#include "numeric/Maths.h"

#include <cmath>
#include <limits>

#include "numeric/Failures.h"

namespace tracelon {

namespace {

constexpr Extended TwoTo63 = 9223372036854775808.0L;

// The failure the floating-point unit raises for a result computed from two
// operands: NaN out of non-NaN operands is invalid, infinity out of finite
// ones an overflow.
Extended Checked(Extended result, Extended a, Extended b) {
  if (std::isnan(result)) {
    if (!std::isnan(a) && !std::isnan(b)) throw EInvalidOp();
  } else if (std::isinf(result) && std::isfinite(a) && std::isfinite(b)) {
    throw EOverflow();
  }
  return result;
}

// The same for a function of one argument.
Extended Checked(Extended result, Extended v) {
  if (std::isnan(result)) {
    if (!std::isnan(v)) throw EInvalidOp();
  } else if (std::isinf(result) && std::isfinite(v)) {
    throw EOverflow();
  }
  return result;
}

// Integer powers by squaring, every product checked: Base^|exponent|, then
// its reciprocal for a negative exponent.
Extended IntegerPower(Extended base, int64_t exponent) {
  uint64_t remaining =
      exponent < 0 ? static_cast<uint64_t>(-exponent) : static_cast<uint64_t>(exponent);
  Extended result = 1;
  Extended square = base;
  while (remaining != 0) {
    if (remaining & 1) result = Multiply(result, square);
    remaining >>= 1;
    if (remaining != 0) square = Multiply(square, square);
  }
  return exponent < 0 ? Divide(1, result) : result;
}

}  // namespace

Extended Add(Extended a, Extended b) { return Checked(a + b, a, b); }

Extended Subtract(Extended a, Extended b) { return Checked(a - b, a, b); }

Extended Multiply(Extended a, Extended b) { return Checked(a * b, a, b); }

Extended Divide(Extended a, Extended b) {
  if (b == 0) {
    if (a == 0) throw EInvalidOp();
    if (std::isfinite(a)) throw EZeroDivide();
  }
  return Checked(a / b, a, b);
}

Extended Sin(Extended v) {
  if (std::isinf(v)) throw EInvalidOp();
  if (std::fabs(v) >= TwoTo63) return 0;
  return std::sin(v);
}

Extended Cos(Extended v) {
  if (std::isinf(v)) throw EInvalidOp();
  if (std::fabs(v) >= TwoTo63) return 0;
  return std::cos(v);
}

Extended ArcSin(Extended v) {
  if (std::fabs(v) > 1) throw EInvalidOp();
  return std::asin(v);
}

Extended ArcCos(Extended v) {
  if (std::fabs(v) > 1) throw EInvalidOp();
  return std::acos(v);
}

Extended ArcTan(Extended v) { return std::atan(v); }

Extended Ln(Extended v) {
  if (v < 0) throw EInvalidOp();
  if (v == 0) throw EZeroDivide();
  return std::log(v);
}

Extended DecimalLog(Extended v) {
  if (v < 0) throw EInvalidOp();
  if (v == 0) throw EZeroDivide();
  return std::log10(v);
}

Extended Exp(Extended v) { return Checked(std::exp(v), v); }

Extended Frac(Extended v) {
  if (std::isinf(v)) throw EInvalidOp();
  return v - std::trunc(v);
}

Extended PowerOf(Extended base, Extended exponent) {
  if (exponent == 0) return 1;
  if (base == 0 && exponent > 0) return 0;
  if (Frac(exponent) == 0 && std::fabs(exponent) <= 2147483647.0L) {
    return IntegerPower(base, static_cast<int64_t>(exponent));
  }
  return Exp(Multiply(exponent, Ln(base)));
}

int64_t Round(Extended v) {
  // Below 2^62 in magnitude, adding 3*2^62 lands in [2^63, 2^64), where the
  // extended format's 64-bit mantissa holds integers and nothing finer, so the
  // addition itself rounds to the nearest integer, ties to even (the addend is
  // even); subtracting it again is exact. This avoids nearbyint's saving and
  // restoring of the floating-point environment on every call.
  constexpr Extended FastBound = 4611686018427387904.0L;  // 2^62
  constexpr Extended Shifter = 13835058055282163712.0L;   // 3 * 2^62
  if (v > -FastBound && v < FastBound) {
    static_assert(std::numeric_limits<Extended>::digits == 64);
    const Extended shifted = v + Shifter;
    return static_cast<int64_t>(shifted - Shifter);
  }
  const Extended rounded = std::nearbyint(v);
  if (!(rounded >= -TwoTo63 && rounded < TwoTo63)) throw EInvalidOp();
  return static_cast<int64_t>(rounded);
}

double ToDouble(Extended v) {
  const double result = static_cast<double>(v);
  if (std::isinf(result) && std::isfinite(v)) throw EOverflow();
  return result;
}

}  // namespace tracelon

// Maths on extended values with the failures the program relies on: an
// invalid operation raises EInvalidOp, a division by zero EZeroDivide and an
// overflow EOverflow; underflow stays quiet.
#pragma once

#include <cstdint>

#include "numeric/NumericText.h"

namespace tracelon {

// Checked arithmetic: NaN from non-NaN operands raises EInvalidOp, infinity
// from finite operands EOverflow. NaN operands give NaN quietly.
Extended Add(Extended a, Extended b);
Extended Subtract(Extended a, Extended b);
Extended Multiply(Extended a, Extended b);
// A finite nonzero a over 0: EZeroDivide; 0/0: EInvalidOp.
Extended Divide(Extended a, Extended b);

// 0 for a finite |v| >= 2^63; an infinite v: EInvalidOp.
Extended Sin(Extended v);
Extended Cos(Extended v);
Extended ArcSin(Extended v);  // outside -1 ... 1: EInvalidOp
Extended ArcCos(Extended v);  // outside -1 ... 1: EInvalidOp
Extended ArcTan(Extended v);
Extended Ln(Extended v);          // v < 0: EInvalidOp, v == 0: EZeroDivide
Extended DecimalLog(Extended v);  // v < 0: EInvalidOp, v == 0: EZeroDivide
Extended Exp(Extended v);         // beyond the extended range: EOverflow
Extended Frac(Extended v);        // v minus its integer part toward zero; inf: EInvalidOp

// Exponent 0 gives 1; base 0 with a positive exponent 0; a whole exponent of
// magnitude up to 2147483647 multiplies by squaring, each product checked,
// and takes the reciprocal for a negative one (of 0: EZeroDivide); otherwise
// Exp(exponent * Ln(base)), so a negative base raises EInvalidOp.
Extended PowerOf(Extended base, Extended exponent);

// Nearest integer, halves to even; EInvalidOp when it does not fit in 64 bits.
int64_t Round(Extended v);

// An extended value as a double, rounded to nearest; EOverflow for a finite
// value that rounds beyond the double range. Infinity and NaN pass, tiny
// values become denormal or 0 quietly.
double ToDouble(Extended v);

}  // namespace tracelon

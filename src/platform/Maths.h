// Maths on extended values with the failures the program relies on: an
// invalid operation raises EInvalidOp, a division by zero EZeroDivide and an
// overflow EOverflow; underflow stays quiet.
#pragma once

#include <cstdint>

#include "NumericText.h"

namespace tracelon {

// Checked arithmetic: a non-finite result from finite operands raises.
Extended Add(Extended a, Extended b);
Extended Subtract(Extended a, Extended b);
Extended Multiply(Extended a, Extended b);
Extended Divide(Extended a, Extended b);  // b == 0: EZeroDivide (0/0: EInvalidOp)

Extended Sin(Extended v);  // 0 for |v| >= 2^63
Extended Cos(Extended v);  // 0 for |v| >= 2^63
Extended ArcSin(Extended v);
Extended ArcCos(Extended v);
Extended ArcTan(Extended v);
Extended Ln(Extended v);          // v < 0: EInvalidOp, v == 0: EZeroDivide
Extended DecimalLog(Extended v);  // v < 0: EInvalidOp, v == 0: EZeroDivide
Extended Exp(Extended v);         // beyond the extended range: EOverflow
Extended Frac(Extended v);        // v minus its integer part toward zero
Extended PowerOf(Extended base, Extended exponent);

// Nearest integer, halves to even; EInvalidOp when it does not fit in 64 bits.
int64_t Round(Extended v);

// An extended value as a double; EOverflow beyond the double range.
double ToDouble(Extended v);

}  // namespace tracelon

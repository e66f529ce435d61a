#include "CompiledMaths.h"

namespace tracelon {

Extended RoundedSin(Extended v) { return RoundTo15Digits(Sin(v)); }

Extended RoundedCos(Extended v) { return RoundTo15Digits(Cos(v)); }

Extended RoundedExp(Extended v) { return RoundTo15Digits(Exp(v)); }

Extended RoundedLn(Extended v) { return RoundTo15Digits(Ln(v)); }

Extended RoundedPower(Extended base, Extended exponent) {
  // base^2 is one product, as PowerOf squares.
  if (exponent == 2) return RoundTo15Digits(CheckedProduct(base, base));
  return RoundTo15Digits(PowerOf(base, exponent));
}

}  // namespace tracelon

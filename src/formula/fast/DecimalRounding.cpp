/*
 * The slower path by way of text: a value whose text cannot be read back becomes a quiet NaN.
 */
#include "formula/fast/DecimalRounding.h"

#include <limits>

namespace tracelon::decimal_rounding {

Extended RoundThroughText(Extended value) {
  Extended read = 0;
  if (!TryTextToNumber(NumberToText(value), read)) {
    return std::numeric_limits<Extended>::quiet_NaN();
  }
  return read;
}

}  // namespace tracelon::decimal_rounding

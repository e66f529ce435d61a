// The formula examples are written with "," as the decimal separator; with
// "." the two characters swap roles. Tests run each example in both settings.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "SeparatorScope.h"
#include "numeric/NumericText.h"

namespace tracelon {

// The example text as it reads when `separator` is the decimal separator.
inline std::string InSetting(std::string text, char separator) {
  if (separator == '.') {
    for (char& c : text) {
      if (c == ',') {
        c = '.';
      } else if (c == '.') {
        c = ',';
      }
    }
  }
  return text;
}

inline std::string SeparatorName(char separator) { return separator == ',' ? "Comma" : "Point"; }

}  // namespace tracelon

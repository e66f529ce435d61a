// The formula examples are written with "," as the decimal separator; with
// "." the two characters swap roles. Tests run each example in both settings.
#pragma once

#include <gtest/gtest.h>

#include <string>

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

// Sets the decimal separator for one test and puts the previous one back.
class SeparatorScope {
 public:
  explicit SeparatorScope(char separator) : previous_(DecimalSeparator()) {
    SetDecimalSeparator(separator);
  }
  ~SeparatorScope() { SetDecimalSeparator(previous_); }
  SeparatorScope(const SeparatorScope&) = delete;
  SeparatorScope& operator=(const SeparatorScope&) = delete;

 private:
  char previous_;
};

inline std::string SeparatorName(char separator) { return separator == ',' ? "Comma" : "Point"; }

}  // namespace tracelon

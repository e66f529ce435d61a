// The one way the tests set the decimal separator: for the scope of a
// SeparatorScope, the previous one put back at its end. A fixture holds one
// as a member; a test that runs with another separator opens one of its own.
#pragma once

#include "numeric/NumericText.h"

namespace tracelon {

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

}  // namespace tracelon

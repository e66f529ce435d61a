// A formula prepared once for the commands that evaluate it again and again,
// with a copy for each of the kept workers (PointWorkers): kept while the
// typed text and the decimal separator stay those it was prepared with, so
// that a command run again on the same formula prepares and copies nothing.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "formula/fast/CompiledFormula.h"

namespace tracelon {

class KeptFormula {
 public:
  // The typed text prepared (CompiledFormula::Prepare), or the formula kept
  // for it. Raises as the preparation does, keeping nothing then.
  CompiledFormula& Prepare(const std::string& typed);

  // At least `count` copies of the formula last prepared, one for each
  // thread that evaluates it beside the caller's; made once for the formula.
  // None where no formula is kept.
  std::vector<CompiledFormula>& Copies(std::size_t count);

 private:
  std::string typed_;
  char separator_ = 0;
  std::optional<CompiledFormula> formula_;
  std::vector<CompiledFormula> copies_;
};

}  // namespace tracelon

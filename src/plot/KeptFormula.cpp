/*
 * Keeps one prepared formula and the copies made from it, discarding both before another text is
 * prepared.
 */
#include "plot/KeptFormula.h"

#include "numeric/NumericText.h"

namespace tracelon {

CompiledFormula& KeptFormula::Prepare(const std::string& typed) {
  if (formula_ && typed == typed_ && DecimalSeparator() == separator_) return *formula_;
  formula_.reset();
  copies_.clear();
  // If this throws, formula_ stays empty, so the next call prepares again.
  formula_ = CompiledFormula::Prepare(typed);
  typed_ = typed;
  separator_ = DecimalSeparator();
  return *formula_;
}

std::vector<CompiledFormula>& KeptFormula::Copies(std::size_t count) {
  while (formula_ && copies_.size() < count) copies_.push_back(*formula_);
  return copies_;
}

}  // namespace tracelon

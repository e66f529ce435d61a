// How much work one evaluation of a prepared formula takes, estimated from its
// text without evaluating it, so that a command can refuse a count of points
// that would keep the user waiting for seconds. One work unit is about a
// nanosecond of a current processor; the estimate errs on the high side for
// every shape of text (sums, deep parentheses, chains of names, long runs of
// digits or variables).
#pragma once

#include "recognition/CompiledFormula.h"

namespace tracelon {

// The work of formula.Evaluate(x, output) at one x.
double PointWork(const CompiledFormula& formula);

}  // namespace tracelon

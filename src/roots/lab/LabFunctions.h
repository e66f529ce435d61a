// How the lab evaluates: F through the root search (RootSearch::AnalysisFunc,
// the one way the program evaluates F), F', F'' and a typed φ through their
// compiled texts, each evaluation charged to the lab's budget and counted.
// A value that cannot be evaluated, or whose evaluation raises a math
// failure, is no value. Used by the lab's own files only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "formula/fast/CompiledFormula.h"
#include "numeric/NumericText.h"
#include "plot/WorkBudget.h"
#include "roots/lab/MethodLab.h"

namespace tracelon {

class LabFunctions {
 public:
  LabFunctions(RootSearch& search, WorkBudget& budget) : search_(search), budget_(budget) {}

  // Compiles F' and F'' where their texts are written, and φ where typed.
  void SetDerivatives(const WrittenFormula& first, const WrittenFormula& second);
  void SetPhi(const std::string& typed, const WrittenFormula& derivative);
  // φ = x - λF.
  void SetLambda(Extended lambda) { lambda_ = lambda; }

  bool HasDerivative(int order) const {
    return order == 1 ? first_.has_value() : second_.has_value();
  }
  // Why F' (order 1) or F'' has no text.
  const std::string& DerivativeFailure(int order) const {
    return order == 1 ? firstFailure_ : secondFailure_;
  }
  bool HasPhi() const { return phi_.has_value() || lambda_.has_value(); }
  bool PhiTyped() const { return phi_.has_value(); }

  std::optional<Extended> F(Extended x);
  std::optional<Extended> Derivative(int order, Extended x);
  std::optional<Extended> Phi(Extended x);
  // φ'(x): 1 - λF'(x), the typed φ's derivative text, or, where that cannot
  // be formed, the central difference of φ.
  std::optional<Extended> PhiDerivative(Extended x);

  // Evaluations so far.
  int64_t FCount() const { return fCount_; }
  int64_t DerivativeCount() const { return derivativeCount_; }
  int64_t PhiCount() const { return phiCount_; }

  WorkBudget& Budget() { return budget_; }
  RootSearch& Search() { return search_; }

 private:
  std::optional<Extended> Compiled(CompiledFormula& formula, Extended x, int64_t& count);

  RootSearch& search_;
  WorkBudget& budget_;
  std::optional<CompiledFormula> first_;
  std::optional<CompiledFormula> second_;
  std::optional<CompiledFormula> phi_;
  std::optional<CompiledFormula> phiDerivative_;
  std::optional<Extended> lambda_;
  std::string firstFailure_;
  std::string secondFailure_;
  int64_t fCount_ = 0;
  int64_t derivativeCount_ = 0;
  int64_t phiCount_ = 0;
};

// The central difference (g(x + h) - g(x - h))/(2h) with h the power of ten
// nearest 1e-5 · max(1, |x|); nothing where g has no value at either point.
template <typename Function>
std::optional<Extended> CentralDifference(Function g, Extended x);

Extended DifferenceStep(Extended x);

template <typename Function>
std::optional<Extended> CentralDifference(Function g, Extended x) {
  const Extended h = DifferenceStep(x);
  const std::optional<Extended> up = g(x + h);
  const std::optional<Extended> down = g(x - h);
  if (!up || !down) return std::nullopt;
  return (*up - *down) / (2 * h);
}

// The reference root on [lo, hi] from values of F of opposite signs at its
// ends, solved to the arithmetic's limit (TOMS 748 over F); nothing where F
// cannot be evaluated on the way or the signs do not differ.
std::optional<Extended> ReferenceRoot(LabFunctions& functions, Extended lo, Extended hi,
                                      Extended flo, Extended fhi);

// Fills each row's error against the method's reference and estimates the
// order of convergence (LabOrder). `bracketRoot` is the bracket's reference
// root, if any; a method that ended well away from it is measured against a
// root found next to its own result.
void EstimateOrder(LabFunctions& functions, const LabSettings& settings,
                   const std::optional<Extended>& bracketRoot, LabMethodResult& method);

// The methods, each filling `method` (its steps, outcome, result, counts
// and notes) from the conditions of the bracket.
void RunLabMethod(LabFunctions& functions, const LabSettings& settings,
                  const LabConditions& conditions, LabMethodResult& method);

}  // namespace tracelon

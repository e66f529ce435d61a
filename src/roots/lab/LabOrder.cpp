// The reference root and the estimated order of convergence of the lab.
#include <boost/math/tools/toms748_solve.hpp>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <vector>

#include "roots/lab/LabFunctions.h"

namespace tracelon {

namespace {

// Gives the order EstimateOrder prints beside the measured p. The default branch takes in
// bisection, both chord methods, modified Newton and simple iteration; the literal 1 matters
// because order.linear is set by comparing with it exactly.
double TheoryOf(LabMethod method) {
  switch (method) {
    case LabMethod::Newton:
    case LabMethod::Combined:
      return 2;
    case LabMethod::Secant:
      return (1 + std::sqrt(5.0)) / 2;
    default:
      return 1;
  }
}

// Decides whether a method's result may serve to pick the root its errors are measured from.
// SearchStop alone does not tell, so the search's own stop reason is looked at too.
bool EndedWell(const LabMethodResult& method) {
  switch (method.outcome) {
    case LabOutcome::Converged:
    case LabOutcome::ExactRoot:
      return true;
    case LabOutcome::SearchStop:
      return method.searchStop == MethodStop::Tolerance ||
             method.searchStop == MethodStop::ZeroAtEnd ||
             method.searchStop == MethodStop::ZeroAtPoint ||
             method.searchStop == MethodStop::NoMove;
    default:
      return false;
  }
}

// A root next to x: F of opposite signs at x ± w for the least w of ε,
// 10ε, 100ε, ..., solved there.
std::optional<Extended> RootNear(LabFunctions& functions, Extended x, Extended epsilon) {
  const std::optional<Extended> fx = functions.F(x);
  if (fx && *fx == 0) return x;
  Extended w = epsilon;
  // The half-width runs from ε to ε·10^11, so with ε = 1e-6 the last try is 1e5 to each side and
  // may leave the bracket. A missing value or a zero at either point only moves on to the next
  // width.
  for (int i = 0; i < 12; ++i, w *= 10) {
    const std::optional<Extended> down = functions.F(x - w);
    const std::optional<Extended> up = functions.F(x + w);
    if (down && up && ((*down < 0 && *up > 0) || (*down > 0 && *up < 0))) {
      return ReferenceRoot(functions, x - w, x + w, *down, *up);
    }
  }
  return std::nullopt;
}

// The errors the order is estimated from: |x_k - root|, for bisection the
// bound (b - a)/2 of the midpoint.
std::vector<Extended> OrderErrors(const LabMethodResult& method) {
  std::vector<Extended> errors;
  for (const LabStep& step : method.steps) {
    if (method.method == LabMethod::Bisection) {
      // Bisection keeps the bracket width in step.step. Its half shrinks steadily, while the
      // distance of a midpoint to the root can rise between steps.
      if (step.step) errors.push_back(*step.step / 2);
    } else if (step.error) {
      errors.push_back(*step.error);
    }
  }
  return errors;
}

}  // namespace

std::optional<Extended> ReferenceRoot(LabFunctions& functions, Extended lo, Extended hi,
                                      Extended flo, Extended fhi) {
  // Zeros at the ends are taken first, because the sign test below counts 0 as positive.
  if (flo == 0) return lo;
  if (fhi == 0) return hi;
  if ((flo < 0) == (fhi < 0)) return std::nullopt;
  // The solver needs a plain number from each call, so a missing value leaves it as this local
  // exception and ends as an empty result.
  struct NoValue {};
  const auto f = [&functions](Extended x) {
    const std::optional<Extended> value = functions.F(x);
    if (!value) throw NoValue{};
    return *value;
  };
  boost::math::tools::eps_tolerance<Extended> tolerance(std::numeric_limits<Extended>::digits);
  std::uintmax_t iterations = 200;
  try {
    const auto bracket =
        boost::math::tools::toms748_solve(f, lo, hi, flo, fhi, tolerance, iterations);
    return bracket.first + (bracket.second - bracket.first) / 2;
  } catch (const NoValue&) {
    return std::nullopt;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// Must run after the method, whose steps and result it reads. Theory and the linear flag are set
// before the early returns, so they hold even without steps.
void EstimateOrder(LabFunctions& functions, const LabSettings& settings,
                   const std::optional<Extended>& bracketRoot, LabMethodResult& method) {
  LabOrder& order = method.order;
  order.theory = TheoryOf(method.method);
  order.linear = order.theory == 1;
  if (method.steps.empty()) return;
  std::optional<Extended> reference = bracketRoot;
  if (EndedWell(method) && method.result) {
    const Extended result = *method.result;
    // A method may settle on another root than the bracket's. With ε = 1e-6 and a reference of 2,
    // a distance above about 0.001 starts a new search near the result; if that finds nothing, no
    // order is estimated.
    const bool far = !reference || std::fabs(result - *reference) >
                                       1000 * settings.epsilon + 1e-9L * std::fabs(*reference);
    if (far) reference = RootNear(functions, result, settings.epsilon);
  }
  order.reference = reference;
  if (!reference) return;
  for (LabStep& step : method.steps) step.error = std::fabs(step.x - *reference);

  // Steps well above the rounding floor of the root, where the errors fall
  // to the last of them that stays above it.
  const Extended floor =
      1e-13L * std::max(std::fabs(*reference), 1e-3L * (settings.b - settings.a));
  const std::vector<Extended> errors = OrderErrors(method);
  // Signed, so that the search downwards can end at -1 when no error is above the floor.
  std::ptrdiff_t last = static_cast<std::ptrdiff_t>(errors.size()) - 1;
  while (last >= 0 && !(errors[static_cast<std::size_t>(last)] > floor)) --last;
  if (last < 1) return;
  std::ptrdiff_t first = last;
  // Walks back while the errors strictly fall. Errors 0.5, 0.8, 0.1, 0.01 give first = 1 and the
  // pairs (0.8, 0.1) and (0.1, 0.01).
  while (first > 0 &&
         errors[static_cast<std::size_t>(first - 1)] > errors[static_cast<std::size_t>(first)]) {
    --first;
  }
  for (std::ptrdiff_t i = first; i < last; ++i) {
    order.pairs.push_back(
        {errors[static_cast<std::size_t>(i)], errors[static_cast<std::size_t>(i + 1)]});
  }
  // One pair fixes no slope, so p stays empty.
  if (order.pairs.size() < 2) return;

  // The slope of log e_{n+1} against log e_n, and the mean factor.
  Extended meanX = 0;
  Extended meanY = 0;
  for (const auto& [from, to] : order.pairs) {
    // The logarithms are finite: each error in the run is at least the last one, which is above a
    // floor that is not negative.
    meanX += std::log(from);
    meanY += std::log(to);
  }
  const auto n = static_cast<Extended>(order.pairs.size());
  meanX /= n;
  meanY /= n;
  Extended sxx = 0;
  Extended sxy = 0;
  for (const auto& [from, to] : order.pairs) {
    sxx += (std::log(from) - meanX) * (std::log(from) - meanX);
    sxy += (std::log(from) - meanX) * (std::log(to) - meanY);
  }
  // Errors 0.1, 0.01, 0.0001 have logarithms falling by 1 and then by 2, which gives p = 2.
  if (sxx > 0) order.p = sxy / sxx;
  // The geometric mean of the ratios e_{n+1}/e_n; errors 0.5, 0.25, 0.125 give 0.5.
  if (order.linear) order.rate = std::exp(meanY - meanX);
}

}  // namespace tracelon

// The methods of the lab, each as the textbook states it, in extended
// arithmetic whose overflows raise (numeric/Maths), with F, F' and φ as the
// lab evaluates them (LabFunctions).
#include <algorithm>
#include <cmath>
#include <limits>

#include "formula/FormulaFunctions.h"
#include "numeric/Failures.h"
#include "numeric/Maths.h"
#include "roots/RootSearch.h"
#include "roots/lab/LabFunctions.h"

namespace tracelon {

namespace {

// What one step of an iteration gives: the next point, the end of the
// method (the row's point is the answer) or a failure at the row.
struct Move {
  // Next carries `next` and leaves the default outcome unread; Done and Failed carry the outcome
  // and a meaningless zero in `next`. Iterate marks the row for Failed, and takes the row's own
  // point as the result for Done.
  enum class Kind { Next, Done, Failed };
  Kind kind = Kind::Next;
  Extended next = 0;
  LabOutcome outcome = LabOutcome::Converged;

  static Move To(Extended next) { return {Kind::Next, next, LabOutcome::Converged}; }
  static Move Done(LabOutcome outcome) { return {Kind::Done, 0, outcome}; }
  static Move Failed(LabOutcome outcome) { return {Kind::Failed, 0, outcome}; }
};

// Both ends belong to the bracket, so a point landing exactly on a or b has not left it.
bool Inside(const LabSettings& settings, Extended x) { return x >= settings.a && x <= settings.b; }

bool GoesOn(const LabSettings& settings, LabMethod method) {
  return std::find(settings.continueOutside.begin(), settings.continueOutside.end(), method) !=
         settings.continueOutside.end();
}

std::string Value(Extended x) { return NumberToText(x); }

// The iterations x_{k+1} = step(row k): one row per point from x0 (row k =
// firstK) on, each with Δx to the next; the checks after every step in the
// order: stagnation (the point stays where |F| > ε), the stop |Δx| <=
// tolerance (the next point the answer, in a row of its own, whose F
// `finish` fills in), a cycle back to the point before, |Δx| growing three
// steps running, the next point outside [a, b] (a row of its own, unless
// the method goes on there).
template <typename Step, typename Finish>
void Iterate(const LabSettings& settings, LabMethodResult& method, Extended x0, int firstK,
             std::optional<Extended> before, Extended tolerance, bool stagnation, Step step,
             Finish finish) {
  // Iterate owns the rows, the iteration count and the outcome, while `step` computes one move and
  // fills the row's f, derivative or phi through the reference. Where it ends without a result,
  // RunLabMethod takes the last row's point.
  const bool goesOn = GoesOn(settings, method.method);
  Extended x = x0;
  std::optional<Extended> previousStep;
  // Counts consecutive growths of |Δx|, not steps: 0.1, 0.2, 0.4, 0.8 reach three at the fourth
  // step. An equal or shorter step sets it back to zero.
  int growth = 0;
  bool leftOnce = false;
  for (int k = firstK;; ++k) {
    LabStep row;
    row.k = k;
    row.x = x;
    row.outside = !Inside(settings, x);
    // Tested before `step`, so the point reached by the last allowed move still gets a row, marked
    // and without F, and costs no further evaluation.
    if (method.iterations >= settings.maxSteps) {
      method.outcome = LabOutcome::StepLimit;
      row.marked = true;
      method.steps.push_back(row);
      return;
    }
    // The row is stored after this call because `step` writes into it. If `step` raises, this row
    // is lost and the rows before it remain.
    const Move move = step(row);
    if (move.kind != Move::Kind::Next) {
      method.outcome = move.outcome;
      row.marked = move.kind == Move::Kind::Failed;
      method.steps.push_back(row);
      if (move.kind == Move::Kind::Done) method.result = x;
      return;
    }
    const Extended next = move.next;
    const Extended dx = Subtract(next, x);
    row.step = dx;
    ++method.iterations;
    method.steps.push_back(row);
    // Refers to the stored copy, since marking `row` from here on would change nothing. The
    // reference is void after the next push_back, so the branches that add a closing row must not
    // touch it afterwards.
    LabStep& current = method.steps.back();
    // Must precede the |Δx| test: next == x gives Δx = 0, which would pass as convergence under a
    // nonnegative tolerance although |F| is still above ε.
    if (stagnation && next == x && current.f && std::fabs(*current.f) > settings.epsilon) {
      method.outcome = LabOutcome::Stagnation;
      current.marked = true;
      return;
    }
    // A tolerance of -1 switches this test off, and an infinite one accepts the first step. The
    // closing row has no step of its own, as nothing is computed from it.
    if (std::fabs(dx) <= tolerance) {
      method.outcome = LabOutcome::Converged;
      LabStep last;
      last.k = k + 1;
      last.x = next;
      last.outside = !Inside(settings, next);
      finish(last);
      method.steps.push_back(last);
      method.result = next;
      return;
    }
    // Catches cycles of length two by exact equality: points p, r, p end at the second p. Longer
    // cycles run on to the other checks or the step limit. On the first pass `before` is empty
    // unless the caller supplied an earlier point, as Secant does.
    if (before && next == *before) {
      method.outcome = LabOutcome::Cycle;
      current.marked = true;
      return;
    }
    if (previousStep && std::fabs(dx) > std::fabs(*previousStep)) {
      if (++growth >= 3) {
        method.outcome = LabOutcome::Diverges;
        current.marked = true;
        return;
      }
    } else {
      growth = 0;
    }
    // Tests the point just computed, not the start: a typed x₀ outside the bracket is shown as
    // outside but does not end the method by itself.
    if (!Inside(settings, next)) {
      if (!goesOn) {
        method.outcome = LabOutcome::LeftBracket;
        LabStep last;
        last.k = k + 1;
        last.x = next;
        last.outside = true;
        last.marked = true;
        method.steps.push_back(last);
        return;
      }
      // One note per run, however often the iteration leaves and returns.
      if (!leftOnce)
        method.notes.push_back("Итерация вышла за отрезок на шаге " + IntegerToText(k + 1) +
                               " и продолжена за ним.");
      leftOnce = true;
    }
    // Shifted after all checks, because the cycle test needs x_{k-1} and the growth test the step
    // before this one.
    before = x;
    previousStep = dx;
    x = next;
  }
}

// F(x) into the last row of a method that ended.
auto FinishWithF(LabFunctions& functions) {
  return [&functions](LabStep& row) { row.f = functions.F(row.x); };
}

// The end where F·F'' > 0, as the start of Newton's methods and the secant
// method and the fixed end of the chords; a note where neither end has it.
Extended FixedEnd(const LabSettings& settings, const LabConditions& conditions,
                  LabMethodResult& method) {
  // For x² − 2 on [1, 2], F″ = 2 and F(2) = 2 have the same sign, so b is taken. Two of the
  // branches add a note, so a method should call this once per run.
  if (conditions.fixedAtA && conditions.fixedAtB) {
    const Extended end = conditions.preferA ? settings.a : settings.b;
    method.notes.push_back("F·F″ > 0 на обоих концах (F″ меняет знак): взят конец " + Value(end) +
                           ", шаг Ньютона от которого короче.");
    return end;
  }
  if (conditions.fixedAtA) return settings.a;
  if (conditions.fixedAtB) return settings.b;
  method.notes.push_back("Ни на одном конце не выполнено F·F″ > 0: взят конец b.");
  return settings.b;
}

Extended Other(const LabSettings& settings, Extended end) {
  // Expects one of the two ends: a value that is not a, even an inner point, gives a. Secant
  // therefore picks its second point itself when the start is typed.
  return end == settings.a ? settings.b : settings.a;
}

// Newton's start (and the secant method's first point).
Extended StartOf(const LabSettings& settings, const LabConditions& conditions,
                 LabMethodResult& method) {
  switch (settings.start) {
    case LabStart::A:
      return settings.a;
    case LabStart::B:
      return settings.b;
    case LabStart::Value:
      return settings.startValue;
    case LabStart::Auto:
      break;
  }
  // Reached for Auto alone, so the notes about the choice of end do not appear when the user named
  // the start.
  return FixedEnd(settings, conditions, method);
}

// x - F(x)/slope.
Move NewtonMove(const LabStep& row, Extended slope) {
  // Needs row.f filled and a slope already checked against zero. For x² − 2 at 1.5 with slope 3
  // the next point is 1.5 − 0.25/3 ≈ 1.4167.
  return Move::To(Subtract(row.x, Divide(*row.f, slope)));
}

// F(x) of a row, and the ends of the methods that stop on |F| or meet a zero.
std::optional<Move> TakeF(LabFunctions& functions, const LabSettings& settings, LabStop stop,
                          LabStep& row) {
  // The value goes into the row before any decision, so the row that ends the method shows it too.
  // An empty return means the caller should go on to compute its move.
  row.f = functions.F(row.x);
  if (!row.f) return Move::Failed(LabOutcome::Unevaluable);
  // An exact zero ends the method under every stop, ahead of the residual test, so it is reported
  // as ExactRoot and not as Converged.
  if (*row.f == 0) return Move::Done(LabOutcome::ExactRoot);
  if (stop == LabStop::Residual && std::fabs(*row.f) <= settings.epsilon) {
    return Move::Done(LabOutcome::Converged);
  }
  return std::nullopt;
}

Extended StepTolerance(const LabSettings& settings, LabStop stop) {
  // Under the stop on |F| a step never ends the method.
  return stop == LabStop::Residual ? Extended{-1} : settings.epsilon;
}

void Newton(LabFunctions& functions, const LabSettings& settings, const LabConditions& conditions,
            LabMethodResult& method) {
  const Extended x0 = StartOf(settings, conditions, method);
  method.notes.push_back("x₀ = " + Value(x0) + ".");
  Iterate(
      settings, method, x0, 0, std::nullopt, StepTolerance(settings, method.stop), true,
      [&](LabStep& row) {
        if (const auto end = TakeF(functions, settings, method.stop, row)) return *end;
        // F′ is asked for after TakeF has let the row pass, so a row that is already the answer
        // costs no derivative evaluation.
        row.derivative = functions.Derivative(1, row.x);
        if (!row.derivative) return Move::Failed(LabOutcome::DerivativeUnevaluable);
        // A slope this close to zero would throw the next point far away or overflow the division,
        // so the method stops at this row.
        if (std::fabs(*row.derivative) < NearZero) return Move::Failed(LabOutcome::ZeroDerivative);
        return NewtonMove(row, *row.derivative);
      },
      FinishWithF(functions));
}

void ModifiedNewton(LabFunctions& functions, const LabSettings& settings,
                    const LabConditions& conditions, LabMethodResult& method) {
  const Extended x0 = StartOf(settings, conditions, method);
  // Evaluated once, before the first row. A missing or near-zero slope is not reported here but in
  // the step, after F(x₀), so an x₀ that is itself a root still ends as ExactRoot.
  const std::optional<Extended> frozen = functions.Derivative(1, x0);
  method.frozenSlope = frozen;
  method.notes.push_back("x₀ = " + Value(x0) + ", F′(x₀) = " +
                         (frozen ? Value(*frozen) : std::string("—")) + " на всех шагах.");
  Iterate(
      settings, method, x0, 0, std::nullopt, settings.epsilon, true,
      [&](LabStep& row) {
        // The stop is fixed to the step here: method.stop is not consulted, and |F| ends the
        // method only when it is exactly zero.
        if (const auto end = TakeF(functions, settings, LabStop::Step, row)) return *end;
        if (!frozen) return Move::Failed(LabOutcome::DerivativeUnevaluable);
        if (std::fabs(*frozen) < NearZero) return Move::Failed(LabOutcome::ZeroDerivative);
        return NewtonMove(row, *frozen);
      },
      FinishWithF(functions));
}

void TextbookChords(LabFunctions& functions, const LabSettings& settings,
                    const LabConditions& conditions, LabMethodResult& method) {
  const Extended d = FixedEnd(settings, conditions, method);
  const Extended x0 = Other(settings, d);
  method.notes.push_back("Неподвижный конец d = " + Value(d) + ", x₀ = " + Value(x0) + ".");
  // F(d) is computed once and shared by all the chords. The end and its value are also stored in
  // `method`, apart from the rows.
  const std::optional<Extended> fd = functions.F(d);
  method.fixedEnd = d;
  method.fixedValue = fd;
  Iterate(
      settings, method, x0, 0, std::nullopt, StepTolerance(settings, method.stop), true,
      [&](LabStep& row) {
        if (const auto end = TakeF(functions, settings, method.stop, row)) return *end;
        if (!fd) return Move::Failed(LabOutcome::Unevaluable);
        // The chord through (x, F(x)) and (d, F(d)) crosses zero at x − F(x)(d − x)/(F(d) − F(x)).
        // For x² − 2 with d = 2 and x = 1 that is 1 + 1/3. A zero rise means a horizontal chord
        // with no crossing, reported as ZeroDerivative.
        const Extended rise = Subtract(*fd, *row.f);
        if (rise == 0) return Move::Failed(LabOutcome::ZeroDerivative);
        return Move::To(Subtract(row.x, Divide(Multiply(*row.f, Subtract(d, row.x)), rise)));
      },
      FinishWithF(functions));
}

void Secant(LabFunctions& functions, const LabSettings& settings, const LabConditions& conditions,
            LabMethodResult& method) {
  const Extended x0 = StartOf(settings, conditions, method);
  Extended x1 = Other(settings, x0);
  if (settings.start == LabStart::Value) {
    // A typed x₀ is paired with the farther end, b on a tie: on [1, 2] with x₀ = 1.2 the distances
    // are 0.8 and 0.2, so x₁ = 2.
    x1 = std::fabs(settings.b - x0) >= std::fabs(x0 - settings.a) ? settings.b : settings.a;
  }
  method.notes.push_back("x₀ = " + Value(x0) + ", x₁ = " + Value(x1) + ".");
  // The older point of the secant lives outside the step and is moved on by it. Rows start at k =
  // 1 with x₁; x₀ has no row of its own and appears as `previous` of the first one.
  Extended previous = x0;
  std::optional<Extended> fPrevious = functions.F(x0);
  Iterate(
      settings, method, x1, 1, x0, settings.epsilon, true,
      [&](LabStep& row) {
        // Written before any exit, so even a row that fails or is the root tells which pair it
        // belongs to.
        row.previous = previous;
        row.fa = fPrevious;
        if (!fPrevious) return Move::Failed(LabOutcome::Unevaluable);
        if (const auto end = TakeF(functions, settings, LabStop::Step, row)) return *end;
        const Extended run = Subtract(row.x, previous);
        const Extended rise = Subtract(*row.f, *fPrevious);
        // The order matters: if the two points coincide, their F values do too, and rise == 0
        // answers before the division by a zero run.
        if (rise == 0 || std::fabs(Divide(rise, run)) < NearZero) {
          return Move::Failed(LabOutcome::ZeroDerivative);
        }
        const Extended next = Subtract(row.x, Divide(Multiply(*row.f, run), rise));
        // Replaced after `next` is formed, since run and rise need the old pair. For x² − 2 from 2
        // and 1: run −1, rise −3, next = 1 + 1/3, and the pair becomes 1 and 4/3.
        previous = row.x;
        fPrevious = row.f;
        return Move::To(next);
      },
      [&](LabStep& row) {
        // By now the step has moved `previous` on to the point the answer was computed from, so
        // the closing row continues the chain of pairs.
        row.previous = previous;
        row.fa = fPrevious;
        row.f = functions.F(row.x);
      });
}

void Iteration(LabFunctions& functions, const LabSettings& settings,
               const LabConditions& conditions, LabMethodResult& method) {
  // Neither a typed φ nor a λ is available, so the method ends without rows and without a result.
  if (!functions.HasPhi()) {
    method.outcome = LabOutcome::NoDerivative;
    method.notes.push_back("φ = x − λF не составить: λ = 1/max|F′| не определяется на отрезке.");
    return;
  }
  // The midpoint serves the automatic start; the three tests below replace it for an explicit one.
  Extended x0 = (settings.a + settings.b) / 2;
  if (settings.start == LabStart::A) x0 = settings.a;
  if (settings.start == LabStart::B) x0 = settings.b;
  if (settings.start == LabStart::Value) x0 = settings.startValue;
  Extended tolerance = settings.epsilon;
  method.notes.push_back("φ(x) = " + conditions.phi + ", x₀ = " + Value(x0) + ".");
  if (!conditions.q) {
    method.notes.push_back("q не определено: остановка по |Δx| ≤ ε.");
  } else if (*conditions.q >= 1) {
    // With q ≥ 1 the factor (1 − q)/q is zero or negative and bounds nothing, so plain ε stays as
    // the tolerance.
    method.notes.push_back("q = " + Value(*conditions.q) +
                           " ≥ 1: сходимость не гарантирована, остановка по |Δx| ≤ ε.");
  } else if (*conditions.q == 0) {
    // A constant φ gives its answer in one step, and the formula below would divide by zero. The
    // infinite tolerance makes the first step converge, whatever its length.
    tolerance = std::numeric_limits<Extended>::infinity();
    method.notes.push_back("q = 0: φ постоянна, её значение — ответ.");
  } else {
    // For a contraction the error of the next point is at most q/(1 − q)·|Δx|, so this tolerance
    // keeps it within ε. At q = 0.8 the step must shrink to ε/4, while at q = 0.2 a step of 4ε is
    // enough.
    tolerance = (1 - *conditions.q) / *conditions.q * settings.epsilon;
    method.notes.push_back("Остановка: |Δx| ≤ (1 − q)/q · ε = " + Value(tolerance) + ".");
  }
  Iterate(
      settings, method, x0, 0, std::nullopt, tolerance, false,
      [&](LabStep& row) {
        // F is not evaluated in these rows. Stagnation is switched off for this method because
        // φ(x) = x is the fixed point sought, and Δx = 0 ends it as converged.
        row.phi = functions.Phi(row.x);
        if (!row.phi) return Move::Failed(LabOutcome::PhiUnevaluable);
        return Move::To(*row.phi);
      },
      [](LabStep&) {});
}

void Bisection(LabFunctions& functions, const LabSettings& settings,
               const LabConditions& conditions, LabMethodResult& method) {
  Extended a = settings.a;
  Extended b = settings.b;
  // Requires a known F(a) and a sign change; RunLabMethod turns away brackets without one.
  Extended fa = *conditions.fa;
  // The root is at most half the width from the midpoint, so the Step stop ends one halving
  // earlier than the Interval stop. On [1, 2] with ε = 0.1 they end at widths 0.125 and 0.0625.
  // The residual stop is tested later, once F is known.
  const auto stops = [&](Extended width) {
    if (method.stop == LabStop::Interval) return width <= settings.epsilon;
    if (method.stop == LabStop::Step) return width / 2 <= settings.epsilon;
    return false;
  };
  for (int k = 1;; ++k) {
    LabStep row;
    row.k = k;
    row.a = a;
    row.b = b;
    row.x = Divide(Add(a, b), 2);
    row.step = Subtract(b, a);
    // Comes before the step limit, so a bracket that became narrow enough on the last allowed
    // halving still counts as converged. F here is for the row and does not affect the outcome.
    if (stops(*row.step)) {
      row.f = functions.F(row.x);
      method.outcome = LabOutcome::Converged;
      method.steps.push_back(row);
      method.result = row.x;
      return;
    }
    if (method.iterations >= settings.maxSteps) {
      method.outcome = LabOutcome::StepLimit;
      row.marked = true;
      method.steps.push_back(row);
      return;
    }
    // When a and b are neighbouring numbers the rounded midpoint equals one of them and the
    // bracket cannot shrink, so the loop would repeat the same row up to the limit.
    if (!(a < row.x && row.x < b)) {
      method.outcome = LabOutcome::Stagnation;
      row.marked = true;
      method.steps.push_back(row);
      return;
    }
    row.f = functions.F(row.x);
    ++method.iterations;
    method.steps.push_back(row);
    LabStep& current = method.steps.back();
    if (!row.f) {
      method.outcome = LabOutcome::Unevaluable;
      current.marked = true;
      return;
    }
    const Extended fc = *row.f;
    if (fc == 0 || (method.stop == LabStop::Residual && std::fabs(fc) <= settings.epsilon)) {
      method.outcome = fc == 0 ? LabOutcome::ExactRoot : LabOutcome::Converged;
      method.result = row.x;
      return;
    }
    // Keeps F(a) and F(b) of opposite signs. Comparing with fa suffices, so F(b) is not stored,
    // but fa must move together with a. For x² − 2 on [1, 2], F(1.5) = 0.25 differs in sign from
    // F(1) = −1, and b becomes 1.5.
    if ((fa < 0) != (fc < 0)) {
      b = row.x;
    } else {
      a = row.x;
      fa = fc;
    }
  }
}

void Combined(LabFunctions& functions, const LabSettings& settings, const LabConditions& conditions,
              LabMethodResult& method) {
  Extended tangent = FixedEnd(settings, conditions, method);
  Extended chord = Other(settings, tangent);
  method.notes.push_back("Касательные от конца " + Value(tangent) + ", хорды от конца " +
                         Value(chord) + "; ответ — середина.");
  // F at both ends is already known from the conditions. From here on `ft` belongs to `tangent`
  // and `fc` to `chord`, and they must change together.
  std::optional<Extended> ft = tangent == settings.a ? conditions.fa : conditions.fb;
  std::optional<Extended> fc = tangent == settings.a ? conditions.fb : conditions.fa;
  // The answer is the middle of the two points, so while the root lies between them its error is
  // at most half their distance, and a gap of 2ε gives ε.
  const Extended tolerance =
      method.stop == LabStop::Interval ? settings.epsilon : 2 * settings.epsilon;
  const bool goesOn = GoesOn(settings, method.method);
  for (int k = 0;; ++k) {
    LabStep row;
    row.k = k;
    // Here a and b stand for the chord's and the tangent's point, not for left and right: a may be
    // the larger, hence the absolute value in the step.
    row.a = chord;
    row.b = tangent;
    row.x = Divide(Add(chord, tangent), 2);
    row.step = std::fabs(Subtract(tangent, chord));
    row.outside = !Inside(settings, chord) || !Inside(settings, tangent);
    row.fa = fc;
    row.fb = ft;
    // Ends the method with the current row, which must not have been stored yet, or it would
    // appear twice.
    const auto stop = [&](LabOutcome outcome, bool marked) {
      method.outcome = outcome;
      row.marked = marked;
      method.steps.push_back(row);
    };
    if (*row.step <= tolerance) {
      method.result = row.x;
      return stop(LabOutcome::Converged, false);
    }
    if (method.iterations >= settings.maxSteps) return stop(LabOutcome::StepLimit, true);
    if (row.outside && !goesOn) return stop(LabOutcome::LeftBracket, true);
    if (!ft || !fc) return stop(LabOutcome::Unevaluable, true);
    const std::optional<Extended> slope = functions.Derivative(1, tangent);
    if (!slope) return stop(LabOutcome::DerivativeUnevaluable, true);
    const Extended rise = Subtract(*ft, *fc);
    if (std::fabs(*slope) < NearZero || rise == 0) return stop(LabOutcome::ZeroDerivative, true);
    // Both new points come from the same old pair, so neither variable is assigned until both are
    // computed. For x² − 2 from 2 and 1 the tangent gives 2 − 2/4 = 1.5 and the chord 1 + 1/3,
    // closing in from both sides.
    const Extended nextTangent = Subtract(tangent, Divide(*ft, *slope));
    const Extended nextChord =
        Subtract(chord, Divide(Multiply(*fc, Subtract(tangent, chord)), rise));
    ++method.iterations;
    // Ends the method when both points stand still; if one of them still moves, the gap can still
    // change.
    if (nextTangent == tangent && nextChord == chord) return stop(LabOutcome::Stagnation, true);
    method.steps.push_back(row);
    tangent = nextTangent;
    chord = nextChord;
    ft = functions.F(tangent);
    fc = functions.F(chord);
    // A tangent that jumps over the root leaves the bracket the two ends
    // hold: where F'' changes its sign, or F·F'' > 0 fails at its end. Ends
    // closer than the stop that F cannot tell apart end the method instead.
    if (ft && fc && *ft != 0 && *fc != 0 && (*ft < 0) == (*fc < 0) && !goesOn &&
        std::fabs(Subtract(tangent, chord)) > tolerance) {
      LabStep last;
      last.k = k + 1;
      last.a = chord;
      last.b = tangent;
      last.x = Divide(Add(chord, tangent), 2);
      last.step = std::fabs(Subtract(tangent, chord));
      last.fa = fc;
      last.fb = ft;
      last.outside = true;
      last.marked = true;
      method.steps.push_back(last);
      method.notes.push_back("F на концах одного знака: касательная перескочила корень.");
      method.outcome = LabOutcome::LeftBracket;
      return;
    }
    // A zero at either point is the answer itself, so the middle is not used; the tangent's point
    // wins if both are zero.
    if ((ft && *ft == 0) || (fc && *fc == 0)) {
      LabStep last;
      last.k = k + 1;
      last.a = chord;
      last.b = tangent;
      last.x = ft && *ft == 0 ? tangent : chord;
      last.f = 0;
      last.step = std::fabs(Subtract(tangent, chord));
      method.steps.push_back(last);
      method.outcome = LabOutcome::ExactRoot;
      method.result = last.x;
      return;
    }
  }
}

// The search's own chords, their course in the lab's rows.
void SearchChords(LabFunctions& functions, const LabSettings& settings, LabMethodResult& method) {
  MethodTrace trace;
  // Copies the trace into the lab's rows, and is called on the normal path and on an exception, so
  // a search that was cut short still shows the steps it made.
  const auto take = [&] {
    for (const IterationStep& step : trace.steps) {
      LabStep row;
      row.k = step.k;
      row.a = step.a;
      row.b = step.b;
      row.x = step.c;
      // Values the search did not know stay empty in the row instead of showing as zeros.
      if (step.fcKnown) row.f = step.fc;
      if (step.endsKnown) {
        row.fa = step.fa;
        row.fb = step.fb;
      }
      row.step = step.width;
      method.steps.push_back(row);
    }
    method.iterations = trace.stepCount;
    // The search evaluates F outside LabFunctions' counter, so its own count is taken, and
    // RunLabMethod leaves it alone for this method.
    method.evaluations = trace.evaluations;
    method.result = trace.result;
  };
  try {
    functions.Search().ChordsOn(settings.a, settings.b, settings.epsilon, functions.Budget(),
                                trace);
  } catch (...) {
    take();
    // Passed on after the rows are saved: RunLabMethod turns an EMathError into an outcome, and
    // other exceptions go on to its caller.
    throw;
  }
  take();
  method.outcome = LabOutcome::SearchStop;
  method.searchStop = trace.stop;
  const bool well = trace.stop == MethodStop::Tolerance || trace.stop == MethodStop::ZeroAtEnd ||
                    trace.stop == MethodStop::ZeroAtPoint;
  if (!well && !method.steps.empty()) method.steps.back().marked = true;
}

}  // namespace

void RunLabMethod(LabFunctions& functions, const LabSettings& settings,
                  const LabConditions& conditions, LabMethodResult& method) {
  // The counters run on across methods sharing one LabFunctions, so a method's own cost is the
  // difference from these values.
  const int64_t fBefore = functions.FCount();
  const int64_t derivativeBefore = functions.DerivativeCount();
  const int64_t phiBefore = functions.PhiCount();
  // The counts and the result also when the budget or a failure ends it.
  struct Counts {
    LabFunctions& functions;
    LabMethodResult& method;
    int64_t f, derivative, phi;
    // Runs on every return and while an exception unwinds. It also comes after the residual below,
    // so an F evaluated for that is included in the method's count.
    ~Counts() {
      if (method.method != LabMethod::Chords) method.evaluations = functions.FCount() - f;
      method.derivativeEvaluations = functions.DerivativeCount() - derivative;
      method.phiEvaluations = functions.PhiCount() - phi;
      if (!method.result && !method.steps.empty()) method.result = method.steps.back().x;
    }
  } counts{functions, method, fBefore, derivativeBefore, phiBefore};

  const LabMethod kind = method.method;
  const bool zeroAtEnd =
      (conditions.fa && *conditions.fa == 0) || (conditions.fb && *conditions.fb == 0);
  if (IsBracketing(kind) && !conditions.signChange && kind != LabMethod::Chords) {
    if (zeroAtEnd) {
      // F is already zero at an end, so that end is the answer without any steps; a is taken if
      // both are zeros.
      method.outcome = LabOutcome::ExactRoot;
      method.result = conditions.fa && *conditions.fa == 0 ? settings.a : settings.b;
      return;
    }
    method.outcome = LabOutcome::NoSignChange;
    method.notes.push_back(
        "Метод требует смены знака F на отрезке: F(a) = " +
        (conditions.fa ? Value(*conditions.fa) : std::string("—")) +
        ", F(b) = " + (conditions.fb ? Value(*conditions.fb) : std::string("—")) + ".");
    return;
  }
  // Chords pass with a zero at an end, because the search has a stop of its own for that case,
  // ZeroAtEnd.
  if (kind == LabMethod::Chords && !conditions.signChange && !zeroAtEnd) {
    method.outcome = LabOutcome::NoSignChange;
    method.notes.push_back("Метод требует смены знака F на отрезке.");
    return;
  }
  // The methods that need no bracket still run without a sign change and just carry the warning.
  if (!IsBracketing(kind) && !conditions.signChange && !zeroAtEnd) {
    method.notes.push_back("F не меняет знак на отрезке: корня на нём может не быть.");
  }
  // A typed φ replaces x − λF, so the missing text of F′ does not matter to it.
  const bool typedPhi = kind == LabMethod::Iteration && functions.PhiTyped();
  if (NeedsFirstDerivative(kind) && !typedPhi && !functions.HasDerivative(1)) {
    // Simple iteration forms its φ from divided differences instead.
    if (kind != LabMethod::Iteration) {
      method.outcome = LabOutcome::NoDerivative;
      method.notes.push_back("F′ нельзя составить: " + functions.DerivativeFailure(1) + ".");
      return;
    }
  }
  try {
    switch (kind) {
      case LabMethod::Bisection:
        Bisection(functions, settings, conditions, method);
        break;
      case LabMethod::Chords:
        SearchChords(functions, settings, method);
        break;
      case LabMethod::TextbookChords:
        TextbookChords(functions, settings, conditions, method);
        break;
      case LabMethod::Newton:
        Newton(functions, settings, conditions, method);
        break;
      case LabMethod::ModifiedNewton:
        ModifiedNewton(functions, settings, conditions, method);
        break;
      case LabMethod::Secant:
        Secant(functions, settings, conditions, method);
        break;
      case LabMethod::Combined:
        Combined(functions, settings, conditions, method);
        break;
      case LabMethod::Iteration:
        Iteration(functions, settings, conditions, method);
        break;
    }
  } catch (const EMathError& failure) {
    method.outcome = LabOutcome::MathFailure;
    method.notes.push_back(std::string("Математическая ошибка: ") + failure.ClassName() + ".");
    // A row still being built when the failure was raised was not stored, so the mark falls on the
    // last one that was.
    if (!method.steps.empty()) method.steps.back().marked = true;
  }
  // Repeats what the destructor does, because the residual needs the result now. A method that
  // failed or hit a limit thus reports the last point it reached.
  if (!method.result && !method.steps.empty()) method.result = method.steps.back().x;
  if (method.result) {
    // |F| of the answer: the last row's F where the row is the answer.
    const LabStep* last = method.steps.empty() ? nullptr : &method.steps.back();
    // Reuses F only if the last row is the answer and has a value. Rows of simple iteration hold
    // no F, so there it is evaluated here; if that gives no value the residual stays empty.
    const std::optional<Extended> f =
        last && last->x == *method.result && last->f ? last->f : functions.F(*method.result);
    if (f) method.residual = std::fabs(*f);
  }
}

}  // namespace tracelon

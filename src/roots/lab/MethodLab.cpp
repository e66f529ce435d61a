/*
 * Reads the lab's settings, studies F on the bracket and runs the chosen methods one after
 * another. ReadLabSettings checks the typed texts, and RunMethodLab then forms the derivatives,
 * samples the conditions, finds a reference root, runs each method with its order estimate and
 * samples the curve last. All evaluations go through one LabFunctions object, which counts the
 * calls and works against a shared WorkBudget. When the budget runs out, WorkSpent ends the run
 * and what was gathered so far is returned.
 */
#include "roots/lab/MethodLab.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <utility>

#include "formula/Formula.h"
#include "formula/FormulaFunctions.h"
#include "numeric/Failures.h"
#include "numeric/Maths.h"
#include "roots/RootSearch.h"
#include "roots/lab/LabFunctions.h"

namespace tracelon {

namespace {

struct MethodNames {
  LabMethod method;
  std::string_view name;
  std::string_view key;
};

// NamesOf uses the enum value as index, so the rows must stand in the order of LabMethod's values
// and a new method needs its row at the matching place.
constexpr std::array<MethodNames, 8> Names = {{
    {LabMethod::Bisection, "Деление пополам", "bisection"},
    {LabMethod::Chords, "Хорды (как в поиске)", "chords"},
    {LabMethod::TextbookChords, "Хорды (по учебнику)", "textbook-chords"},
    {LabMethod::Newton, "Касательные (Ньютон)", "newton"},
    {LabMethod::ModifiedNewton, "Модифицированный Ньютон", "modified-newton"},
    {LabMethod::Secant, "Секущие", "secant"},
    {LabMethod::Combined, "Комбинированный (хорды и касательные)", "combined"},
    {LabMethod::Iteration, "Простая итерация", "iteration"},
}};

const MethodNames& NamesOf(LabMethod method) { return Names[static_cast<std::size_t>(method)]; }

// A bound of the bracket as the messages write it.
std::string Bound(Extended value) { return NumberToText(value); }

std::string BracketText(Extended a, Extended b) { return "[" + Bound(a) + "; " + Bound(b) + "]"; }

// The sign the values of a function keep on the samples.
SignOnBracket SignOf(int positive, int negative, int zero, int unevaluable) {
  // A sign change or a zero outweighs samples without a value, since it already proves that the
  // sign is not constant. Three positive samples and one without a value give Unevaluable, but
  // adding one negative sample gives Changes.
  if ((positive > 0 && negative > 0) || zero > 0) return SignOnBracket::Changes;
  if (unevaluable > 0) return SignOnBracket::Unevaluable;
  if (positive == 0 && negative == 0) return SignOnBracket::Unevaluable;
  return positive > 0 ? SignOnBracket::Positive : SignOnBracket::Negative;
}

Extended Sample(const LabSettings& settings, int i) {
  // The last sample is b itself, because the formula below could miss it by a rounding error and
  // fall outside the bracket.
  if (i == LabConditions::Samples - 1) return settings.b;
  return settings.a + (settings.b - settings.a) * i / (LabConditions::Samples - 1);
}

bool Chosen(const LabSettings& settings, LabMethod method) {
  return std::find(settings.methods.begin(), settings.methods.end(), method) !=
         settings.methods.end();
}

// The derivatives held against central differences at five points inside
// the bracket.
void CheckDerivatives(LabFunctions& functions, const LabSettings& settings,
                      LabConditions& conditions) {
  // The second derivative is checked against differences of the F′ formula, not of F, so an error
  // in F′ shows up under order 1 and is not mixed into order 2.
  for (int order = 1; order <= 2; ++order) {
    if (!functions.HasDerivative(order)) continue;
    for (int i = 1; i <= 5; ++i) {
      // Dividing by 6 keeps the points off the ends: on [0, 6] they are 1, 2, 3, 4 and 5.
      const Extended x = settings.a + (settings.b - settings.a) * i / 6;
      DerivativeCheck check;
      check.order = order;
      check.x = x;
      check.symbolic = functions.Derivative(order, x);
      std::optional<Extended> around;
      if (order == 1) {
        check.difference = CentralDifference([&](Extended t) { return functions.F(t); }, x);
        around = functions.F(x);
      } else {
        check.difference =
            CentralDifference([&](Extended t) { return functions.Derivative(1, t); }, x);
        around = functions.Derivative(1, x);
      }
      if (check.symbolic && check.difference) {
        // The difference carries the 15 digits of the values it subtracts.
        const Extended noise =
            around ? 1e-13L * std::fabs(*around) / DifferenceStep(x) : Extended{0};
        // The tolerance grows with the slope: a difference of 3 allows 4e-5. The noise term adds
        // the rounding of the subtracted values; at x = 1, where the step is 1e-5, a value of 100
        // adds 1e-6.
        const Extended scale = 1 + std::fabs(*check.difference);
        check.agrees = std::fabs(*check.symbolic - *check.difference) <= 1e-5L * scale + noise;
      } else {
        // Both without a value agree: neither is defined there.
        check.agrees = !check.symbolic && !check.difference;
      }
      conditions.checks.push_back(check);
    }
  }
}

// Samples F' and F'' across the bracket, and the ends where F·F'' > 0.
void SampleDerivatives(LabFunctions& functions, const LabSettings& settings,
                       LabConditions& conditions) {
  // Needs conditions.fa and conditions.fb to be filled already, as the tests of the ends further
  // down read them. A derivative without a formula is skipped and its sign keeps its initial
  // value.
  for (int order = 1; order <= 2; ++order) {
    if (!functions.HasDerivative(order)) continue;
    int positive = 0;
    int negative = 0;
    int zero = 0;
    int unevaluable = 0;
    for (int i = 0; i < LabConditions::Samples; ++i) {
      const std::optional<Extended> value = functions.Derivative(order, Sample(settings, i));
      if (!value) {
        ++unevaluable;
      } else if (*value > 0) {
        ++positive;
      } else if (*value < 0) {
        ++negative;
      } else {
        ++zero;
      }
    }
    (order == 1 ? conditions.first : conditions.second) =
        SignOf(positive, negative, zero, unevaluable);
  }
  if (functions.HasDerivative(2)) {
    const auto fixed = [&](const std::optional<Extended>& f, Extended x) {
      const std::optional<Extended> second = functions.Derivative(2, x);
      // Zeros are ruled out first, because comparing the two signs alone would treat a zero as
      // negative.
      return f && second && *f != 0 && *second != 0 && (*f > 0) == (*second > 0);
    };
    conditions.fixedAtA = fixed(conditions.fa, settings.a);
    conditions.fixedAtB = fixed(conditions.fb, settings.b);
  }
  // Both ends qualify, so the one with the shorter Newton step is preferred. With F = 2 and a
  // slope of 4 the step is 0.5 long.
  if (conditions.fixedAtA && conditions.fixedAtB && functions.HasDerivative(1)) {
    // The Newton step from an end: its length, infinite where it leaves.
    const auto step = [&](const std::optional<Extended>& f, Extended x) {
      const std::optional<Extended> slope = functions.Derivative(1, x);
      if (!slope || *slope == 0) return std::numeric_limits<Extended>::infinity();
      const Extended next = x - *f / *slope;
      // Written as a negation so that a NaN also counts as leaving the bracket.
      if (!(next >= settings.a && next <= settings.b))
        return std::numeric_limits<Extended>::infinity();
      return std::fabs(next - x);
    };
    // The comparison is strict, so equal lengths, including two infinite ones, leave the
    // preference with b.
    conditions.preferA = step(conditions.fa, settings.a) < step(conditions.fb, settings.b);
  }
}

// λ of the default φ = x - λF: the sign of F' over max|F'| on the samples
// (by divided differences of F where F' cannot be formed).
std::optional<Extended> Lambda(LabFunctions& functions, const LabSettings& settings,
                               const LabConditions& conditions) {
  Extended largest = 0;
  int positive = 0;
  int negative = 0;
  std::optional<Extended> previous;
  Extended previousX = 0;
  for (int i = 0; i < LabConditions::Samples; ++i) {
    const Extended x = Sample(settings, i);
    std::optional<Extended> slope;
    if (functions.HasDerivative(1)) {
      slope = functions.Derivative(1, x);
    } else {
      const std::optional<Extended> f = functions.F(x);
      // The slope over the interval to the previous sample, so the first sample gives none. A
      // point where F has no value clears `previous`, and no difference is taken across that gap.
      if (f && previous) slope = (*f - *previous) / (x - previousX);
      previous = f;
      previousX = x;
    }
    // Samples without a finite slope are passed over, so λ rests on the remaining ones.
    if (!slope || !std::isfinite(*slope)) continue;
    largest = std::max(largest, std::fabs(*slope));
    positive += *slope > 0 ? 1 : 0;
    negative += *slope < 0 ? 1 : 0;
  }
  // No usable slope, or only zero slopes, leaves nothing to divide by, and there is no default φ.
  if (!(largest > 0) || !std::isfinite(largest)) return std::nullopt;
  // Where F' changes its sign, the sign that F' has more often.
  const bool rising = conditions.first == SignOnBracket::Positive ||
                      (conditions.first != SignOnBracket::Negative && positive >= negative);
  // Where F′ has the chosen sign, this keeps φ′ = 1 − λF′ between 0 and 1 at the samples. With F′
  // from 2 to 4, λ is 1/4 and φ′ runs from 0.5 down to 0. A tie between rising and falling samples
  // counts as rising.
  return (rising ? 1 : -1) / largest;
}

// q, whether φ maps [a, b] into itself, and the a-priori number of steps.
void IterationConditions(LabFunctions& functions, const LabSettings& settings,
                         LabConditions& conditions) {
  // Needs φ to be set beforehand, either by SetPhi or by SetLambda; otherwise the iteration
  // conditions stay empty.
  if (!functions.HasPhi()) return;
  Extended q = 0;
  bool qKnown = true;
  bool inside = true;
  for (int i = 0; i < LabConditions::Samples; ++i) {
    const Extended x = Sample(settings, i);
    const std::optional<Extended> phi = functions.Phi(x);
    // One sample without a value or outside the bracket settles this as false. A true result
    // speaks for the sampled points only.
    inside = inside && phi && *phi >= settings.a && *phi <= settings.b;
    const std::optional<Extended> slope = functions.PhiDerivative(x);
    if (slope && std::isfinite(*slope)) {
      q = std::max(q, std::fabs(*slope));
    } else {
      // One missing slope discards q altogether, since the maximum of the others could be too
      // small.
      qKnown = false;
    }
  }
  conditions.mapsIntoItself = inside;
  if (!qKnown) return;
  conditions.q = q;
  // The estimate holds only for a contraction. A q of 1 or more is still reported, and a q of 0
  // would make log(q) infinite.
  if (!(q > 0 && q < 1)) return;
  const Extended x0 = settings.start == LabStart::A       ? settings.a
                      : settings.start == LabStart::B     ? settings.b
                      : settings.start == LabStart::Value ? settings.startValue
                                                          : (settings.a + settings.b) / 2;
  const std::optional<Extended> x1 = functions.Phi(x0);
  if (!x1) return;
  const Extended first = std::fabs(*x1 - x0);
  // The start is already a fixed point of φ. Zero steps are needed, and the division below would
  // fail.
  if (first == 0) {
    conditions.iterationSteps = 0;
    return;
  }
  // The least n with qⁿ·|x1 − x0|/(1 − q) ≤ ε. For q = 0.5, ε = 0.001 and a first step of 0.1 this
  // is log(0.005)/log(0.5) = 7.64, rounded up to 8.
  const Extended steps = std::ceil(std::log((1 - q) * settings.epsilon / first) / std::log(q));
  // Clamped before the cast, because converting a value that int64_t cannot hold is undefined and
  // a q close to 1 makes the count very large.
  conditions.iterationSteps = static_cast<int64_t>(std::clamp<Extended>(steps, 0, 1e15L));
}

// F, and φ for simple iteration, over the bracket and the iterates near it.
void SampleCurve(LabFunctions& functions, const LabResult& result, LabCurve& curve) {
  // The range starts with a margin of a twentieth of the width and grows to take in the iterates,
  // but by two widths at most. On [1, 2] it starts as 0.95 to 2.05, and an iterate at 10 stretches
  // it only to 4.
  const LabSettings& settings = result.settings;
  const Extended width = settings.b - settings.a;
  Extended from = settings.a - width / 20;
  Extended to = settings.b + width / 20;
  const Extended lowest = settings.a - 2 * width;
  const Extended highest = settings.b + 2 * width;
  for (const LabMethodResult& method : result.methods) {
    for (const LabStep& step : method.steps) {
      for (const std::optional<Extended>& x :
           {std::optional<Extended>(step.x), step.a, step.b, step.previous}) {
        // A diverging method can leave infinite or NaN points, which must not enter the range.
        if (!x || !std::isfinite(*x)) continue;
        from = std::min(from, std::max(*x, lowest));
        to = std::max(to, std::min(*x, highest));
      }
    }
  }
  curve.from = from;
  curve.to = to;
  constexpr int Points = 400;
  const bool iteration = Chosen(settings, LabMethod::Iteration) && functions.HasPhi();
  for (int i = 0; i <= Points; ++i) {
    const Extended x = i == Points ? to : from + (to - from) * i / Points;
    // Points without a value are left out, so the list can hold fewer than 401 entries. These
    // calls use the budget too; if it ends here, the points stored so far remain.
    if (const std::optional<Extended> f = functions.F(x)) curve.f.push_back({x, *f});
    if (iteration) {
      if (const std::optional<Extended> phi = functions.Phi(x)) curve.phi.push_back({x, *phi});
    }
  }
}

std::optional<Extended> Number(const std::string& text) {
  Extended value = 0;
  if (!TryTextToNumber(text, value)) return std::nullopt;
  return value;
}

}  // namespace

std::string_view LabMethodName(LabMethod method) { return NamesOf(method).name; }
std::string_view LabMethodKey(LabMethod method) { return NamesOf(method).key; }

// The key has to match exactly, including case. An unknown key gives an empty result and no
// fallback method.
std::optional<LabMethod> LabMethodOfKey(std::string_view key) {
  for (const MethodNames& names : Names) {
    if (names.key == key) return names.method;
  }
  return std::nullopt;
}

bool IsBracketing(LabMethod method) {
  return method == LabMethod::Bisection || method == LabMethod::Chords ||
         method == LabMethod::TextbookChords || method == LabMethod::Combined;
}

// Simple iteration is included because λ and φ′ are built from F′ where it exists, although both
// can fall back on differences.
bool NeedsFirstDerivative(LabMethod method) {
  return method == LabMethod::Newton || method == LabMethod::ModifiedNewton ||
         method == LabMethod::Combined || method == LabMethod::Iteration;
}

bool NeedsSecondDerivative(LabMethod method) {
  return method == LabMethod::TextbookChords || method == LabMethod::Newton ||
         method == LabMethod::ModifiedNewton || method == LabMethod::Secant ||
         method == LabMethod::Combined;
}

// Replaces a requested rule that the method does not support by one it does. Newton asked for
// Interval gets Step, for example, and the search's chords use Interval whatever was asked. The
// result is stored per method and later worded by LabStopRuleText.
LabStop EffectiveStop(LabMethod method, LabStop stop) {
  switch (method) {
    case LabMethod::Bisection:
      return stop == LabStop::Textbook ? LabStop::Interval : stop;
    case LabMethod::Chords:
      return LabStop::Interval;
    case LabMethod::TextbookChords:
    case LabMethod::Newton:
      return stop == LabStop::Residual ? LabStop::Residual : LabStop::Step;
    case LabMethod::Combined:
      return stop == LabStop::Interval ? LabStop::Interval : LabStop::Step;
    case LabMethod::ModifiedNewton:
    case LabMethod::Secant:
    case LabMethod::Iteration:
      return LabStop::Step;
  }
  return LabStop::Step;
}

Extended FinestEpsilon(Extended a, Extended b) {
  const Extended largest = std::max(std::fabs(a), std::fabs(b));
  // Only a bracket with both ends at 0 gets here, and log10 has no finite value for it.
  if (!(largest > 0)) return 0;
  // One unit in the 15th significant digit of the larger end. For [1, 200] the logarithm is 2.3,
  // its floor is 2, and the result is 1e-12.
  return std::pow(Extended{10}, std::floor(std::log10(largest)) - 14);
}

// Returns the message of the first failed check, or nothing on success. Values are gathered in a
// local copy that replaces `settings` only at the end, so a failure leaves the caller's settings
// untouched. The bracket comes before epsilon because the finest epsilon depends on it.
std::optional<std::string> ReadLabSettings(const LabTexts& texts, LabSettings& settings) {
  LabSettings read;
  const std::optional<Extended> a = Number(texts.a);
  if (!a) return "Начало отрезка «от» не является числом: «" + texts.a + "».";
  const std::optional<Extended> b = Number(texts.b);
  if (!b) return "Конец отрезка «до» не является числом: «" + texts.b + "».";
  if (!(*a < *b)) return "Начало отрезка «от» должно быть меньше его конца «до».";
  read.a = *a;
  read.b = *b;
  const std::optional<Extended> epsilon = Number(texts.epsilon);
  if (!epsilon) return "Точность epsilon не является числом: «" + texts.epsilon + "».";
  if (!(*epsilon > 0)) return "Точность epsilon должна быть больше нуля.";
  const Extended finest = FinestEpsilon(read.a, read.b);
  if (*epsilon < finest) {
    return "Точность epsilon = " + NumberToText(*epsilon) + " недостижима на отрезке " +
           BracketText(read.a, read.b) + ": x записывается 15 значащими цифрами, и точки ближе " +
           NumberToText(finest) + " для F неразличимы. Возьмите epsilon не меньше " +
           NumberToText(finest) + ".";
  }
  read.epsilon = *epsilon;
  // An empty field is allowed and keeps the default limit of LabSettings.
  if (!texts.maxSteps.empty()) {
    int32_t steps = 0;
    bool whole = true;
    try {
      steps = TextToInteger(texts.maxSteps);
    } catch (const EConvertError&) {
      whole = false;
    }
    if (!whole || steps < 1 || steps > LabSettings::StepCap) {
      return "Предел шагов должен быть целым числом от 1 до " +
             IntegerToText(LabSettings::StepCap) + ": «" + texts.maxSteps + "».";
    }
    read.maxSteps = steps;
  }
  read.start = texts.start;
  if (texts.start == LabStart::Value) {
    const std::optional<Extended> x0 = Number(texts.startValue);
    if (!x0) return "Начальное приближение x0 не является числом: «" + texts.startValue + "».";
    if (*x0 < read.a || *x0 > read.b) {
      return "Начальное приближение x0 = " + NumberToText(*x0) + " лежит вне отрезка " +
             BracketText(read.a, read.b) + ".";
    }
    read.startValue = *x0;
  }
  std::string phi = texts.phi;
  // Spaces are removed only to see whether anything was typed; a field of blanks counts as no φ,
  // and the default x − λF is then used.
  std::erase(phi, ' ');
  if (!phi.empty()) {
    // The check works on a prepared copy, while the settings keep the text as typed, which is also
    // what the conditions show.
    std::string prepared = texts.phi;
    PrepareFormula(prepared, "x");
    if (!EvaluatesAnywhere(prepared)) {
      return "φ(x) = «" + texts.phi +
             "» не является формулой: её не удаётся вычислить ни при каком x.";
    }
    read.phi = texts.phi;
  }
  if (texts.methods.empty()) return "Не выбран ни один метод.";
  read.methods = texts.methods;
  read.continueOutside = texts.continueOutside;
  read.stop = texts.stop;
  settings = std::move(read);
  return std::nullopt;
}

// Expects settings that passed ReadLabSettings, as it divides by epsilon without testing it. The
// progress callback may be empty.
LabResult RunMethodLab(RootSearch& search, const LabSettings& settings, WorkBudget& budget,
                       const LabProgress& progress) {
  const auto tell = [&progress](std::string_view what) {
    if (progress) progress(what);
  };
  LabResult result;
  result.settings = settings;
  LabFunctions functions(search, budget);
  result.reading = ReadingOf(search.AnalysisFormula);
  result.first = DerivativeOf(search.AnalysisFormula);
  if (result.first.ok) {
    // The text of F′ goes through PrepareFormula again before it is differentiated to give F″.
    std::string prepared = result.first.text;
    PrepareFormula(prepared, "x");
    result.second = DerivativeOf(prepared);
  } else {
    result.second.failure = "нет F′: " + result.first.failure;
  }
  functions.SetDerivatives(result.first, result.second);

  LabConditions& conditions = result.conditions;
  // All methods are entered before any of them runs, so the result lists each chosen one even if
  // the budget ends early. The order is the user's.
  for (const LabMethod method : settings.methods) {
    result.methods.push_back({});
    result.methods.back().method = method;
    result.methods.back().stop = EffectiveStop(method, settings.stop);
  }
  const Extended width = settings.b - settings.a;
  const Extended halvings = std::ceil(std::log2(width / settings.epsilon));
  // A width of 1 with ε = 0.001 gives log2(1000) = 9.97, so 10 halvings. A bracket narrower than ε
  // gives a negative number, which becomes 0.
  conditions.bisectionSteps = static_cast<int>(std::clamp<Extended>(halvings, 0, 100000));
  // Declared outside the try block so that the handler can tell which method was running.
  std::size_t next = 0;  // the first method not yet run
  try {
    tell("условия на отрезке");
    conditions.fa = functions.F(settings.a);
    conditions.fb = functions.F(settings.b);
    conditions.signChange =
        conditions.fa && conditions.fb &&
        ((*conditions.fa < 0 && *conditions.fb > 0) || (*conditions.fa > 0 && *conditions.fb < 0));
    // Has to follow the values at the ends, which it reads, and to precede Lambda, which takes the
    // sign of F′ from conditions.first.
    SampleDerivatives(functions, settings, conditions);
    CheckDerivatives(functions, settings, conditions);
    if (Chosen(settings, LabMethod::Iteration)) {
      WrittenFormula phiDerivative;
      // A typed φ takes precedence and λ is then not computed. If neither is available,
      // conditions.phi stays empty.
      if (!settings.phi.empty()) {
        std::string prepared = settings.phi;
        PrepareFormula(prepared, "x");
        phiDerivative = DerivativeOf(prepared);
        conditions.phi = settings.phi;
        conditions.qByDifferences = !phiDerivative.ok;
        functions.SetPhi(settings.phi, phiDerivative);
      } else if (const std::optional<Extended> lambda = Lambda(functions, settings, conditions)) {
        conditions.lambda = lambda;
        functions.SetLambda(*lambda);
        const std::string f = result.reading.ok ? result.reading.text : "F";
        // φ is x − λF, so a negative λ is written with a plus: λ = −0.25 begins the text with "x+"
        // followed by 0.25.
        conditions.phi = "x" + std::string(*lambda < 0 ? "+" : "-") +
                         NumberToText(std::fabs(*lambda)) + "*(" + f + ")";
        conditions.qByDifferences = !functions.HasDerivative(1);
      }
      IterationConditions(functions, settings, conditions);
    }
    // signChange guarantees that both values exist and that neither is zero. A root exactly at an
    // end is therefore picked up by the branches below.
    if (conditions.signChange) {
      result.reference =
          ReferenceRoot(functions, settings.a, settings.b, *conditions.fa, *conditions.fb);
    } else if (conditions.fa && *conditions.fa == 0) {
      result.reference = settings.a;
    } else if (conditions.fb && *conditions.fb == 0) {
      result.reference = settings.b;
    }
    for (; next < result.methods.size(); ++next) {
      LabMethodResult& method = result.methods[next];
      tell(LabMethodName(method.method));
      RunLabMethod(functions, settings, conditions, method);
      // Works on the steps and the result just stored by RunLabMethod, so the two calls cannot be
      // swapped.
      EstimateOrder(functions, settings, result.reference, method);
    }
    SampleCurve(functions, result, result.curve);
  } catch (const WorkSpent&) {
    result.workSpent = true;
    // If the budget ended while the conditions were studied, the first method gets the mark; if it
    // ended in SampleCurve, all methods are done and none does.
    if (next < result.methods.size()) result.methods[next].outcome = LabOutcome::WorkSpent;
  }
  return result;
}

// LabFunctions

void LabFunctions::SetDerivatives(const WrittenFormula& first, const WrittenFormula& second) {
  // Old formulas are dropped first, so a derivative that could not be formed leaves none behind
  // from an earlier call.
  first_.reset();
  second_.reset();
  firstFailure_ = first.failure;
  secondFailure_ = second.failure;
  if (first.ok) first_ = CompiledFormula::Prepare(first.text);
  if (second.ok) second_ = CompiledFormula::Prepare(second.text);
}

void LabFunctions::SetPhi(const std::string& typed, const WrittenFormula& derivative) {
  phi_ = CompiledFormula::Prepare(typed);
  phiDerivative_.reset();
  if (derivative.ok) phiDerivative_ = CompiledFormula::Prepare(derivative.text);
}

std::optional<Extended> LabFunctions::F(Extended x) {
  // Counted before the call, so points where F has no value count as evaluations too.
  ++fCount_;
  try {
    const Extended value = search_.AnalysisFunc(x, budget_);
    // NaN becomes a missing value, but an infinity passes through here, unlike in Compiled. Lambda
    // therefore checks its slopes for finiteness itself.
    if (std::isnan(value)) return std::nullopt;
    return value;
  } catch (const EMathError&) {
    return std::nullopt;
  }
}

std::optional<Extended> LabFunctions::Compiled(CompiledFormula& formula, Extended x,
                                               int64_t& count) {
  // The charge comes first, so if it throws, neither the count nor the formula is touched.
  budget_.Charge();
  ++count;
  Extended value = 0;
  try {
    if (!formula.Evaluate(x, value) || !std::isfinite(value)) return std::nullopt;
  } catch (const EMathError&) {
    return std::nullopt;
  }
  return value;
}

std::optional<Extended> LabFunctions::Derivative(int order, Extended x) {
  std::optional<CompiledFormula>& formula = order == 1 ? first_ : second_;
  if (!formula) return std::nullopt;
  // Both orders share one counter, so the number reported as F′ evaluations includes those of F″.
  return Compiled(*formula, x, derivativeCount_);
}

std::optional<Extended> LabFunctions::Phi(Extended x) {
  // A typed φ goes to its own counter. The default φ costs one evaluation of F instead and is
  // counted there.
  if (phi_) return Compiled(*phi_, x, phiCount_);
  if (!lambda_) return std::nullopt;
  const std::optional<Extended> f = F(x);
  if (!f) return std::nullopt;
  const Extended value = x - *lambda_ * *f;
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

// Uses the best source at hand: the formula of φ′, then differences of a typed φ, then 1 − λF′
// with F′ from its formula or, failing that, from differences of F.
std::optional<Extended> LabFunctions::PhiDerivative(Extended x) {
  if (phi_) {
    if (phiDerivative_) return Compiled(*phiDerivative_, x, phiCount_);
    return CentralDifference([this](Extended t) { return Phi(t); }, x);
  }
  if (!lambda_) return std::nullopt;
  if (!first_) {
    const std::optional<Extended> slope = CentralDifference([this](Extended t) { return F(t); }, x);
    if (!slope) return std::nullopt;
    return 1 - *lambda_ * *slope;
  }
  const std::optional<Extended> slope = Derivative(1, x);
  if (!slope) return std::nullopt;
  return 1 - *lambda_ * *slope;
}

// The step is about 1e-5 of |x|, but never based on less than 1, and is rounded to a power of ten.
// For x = 300 the value 0.003 has the logarithm −2.52, which rounds to −3 and gives 0.001.
Extended DifferenceStep(Extended x) {
  return std::pow(Extended{10},
                  std::round(std::log10(1e-5L * std::max<Extended>(1, std::fabs(x)))));
}

}  // namespace tracelon

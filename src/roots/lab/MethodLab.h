// The method lab: the methods a course in numerical methods teaches for one
// root of F = F1 - F2 on a bracket [a, b], all in the program's own
// arithmetic (F as the root search evaluates it, F' and F'' as formula texts
// the engine evaluates), on one bracket: bisection, the search's chords,
// textbook chords, Newton's method and its modified form, the secant method,
// the combined method of chords and tangents and simple iteration. Besides
// each method's course: the conditions on the bracket, the reference root,
// the estimated order of convergence and the values of F and φ for drawing.
//
// Plain data and plain C++: the lab window, `tracelon roots --method` and a
// report of the analysis take the same LabResult; LabText.h writes it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formula/FormulaDerivative.h"
#include "numeric/NumericText.h"
#include "plot/WorkBudget.h"
#include "roots/RootTrace.h"

namespace tracelon {

class RootSearch;

enum class LabMethod : uint8_t {
  Bisection,       // "Деление пополам"
  Chords,          // "Хорды (как в поиске)": the search's own method and stop
  TextbookChords,  // "Хорды (по учебнику)"
  Newton,          // "Касательные (Ньютон)"
  ModifiedNewton,  // "Модифицированный Ньютон"
  Secant,          // "Секущие"
  Combined,        // "Комбинированный (хорды и касательные)"
  Iteration,       // "Простая итерация"
};
inline constexpr std::array<LabMethod, 8> LabMethods = {
    LabMethod::Bisection,      LabMethod::Chords, LabMethod::TextbookChords, LabMethod::Newton,
    LabMethod::ModifiedNewton, LabMethod::Secant, LabMethod::Combined,       LabMethod::Iteration};

// The name shown in Russian, and the name `--method` takes ("bisection",
// "chords", "textbook-chords", "newton", "modified-newton", "secant",
// "combined", "iteration").
std::string_view LabMethodName(LabMethod method);
std::string_view LabMethodKey(LabMethod method);
std::optional<LabMethod> LabMethodOfKey(std::string_view key);
// Bracketing methods refuse a bracket without a sign change.
bool IsBracketing(LabMethod method);
// Whether the method needs F' (and F'' for its start or its fixed end).
bool NeedsFirstDerivative(LabMethod method);
bool NeedsSecondDerivative(LabMethod method);

// The stop: each method's textbook rule, or the alternative of that kind
// where the method has one (the others keep their textbook rule):
//   Interval: the bracket b - a <= ε (bisection, its textbook rule), the
//             combined method's b - a <= ε;
//   Step:     the step or the error bound of the answer: bisection's
//             (b - a)/2 <= ε, |Δx| <= ε (chords, Newton, modified Newton,
//             secant; their textbook rule), the combined method's
//             b - a <= 2ε (its textbook rule, the answer the midpoint),
//             simple iteration's |Δx| <= (1 - q)/q · ε (its rule);
//   Residual: |F| <= ε (bisection, textbook chords, Newton).
// The search's chords keep the search's stop.
enum class LabStop : uint8_t { Textbook, Interval, Step, Residual };
// The stop a method uses under `stop`.
LabStop EffectiveStop(LabMethod method, LabStop stop);

// Where Newton's methods, the secant method (its first point; the second is
// the other end, or the end farther from a value) and simple iteration start.
// Auto: the end where F·F'' > 0 (Newton, secant), the midpoint (iteration).
enum class LabStart : uint8_t { Auto, A, B, Value };

struct LabSettings {
  Extended a = 0;
  Extended b = 0;
  Extended epsilon = 0.001L;
  static constexpr int DefaultMaxSteps = 1000;
  static constexpr int StepCap = 10000;  // the highest limit that may be set
  int maxSteps = DefaultMaxSteps;
  LabStop stop = LabStop::Textbook;
  LabStart start = LabStart::Auto;
  Extended startValue = 0;  // for LabStart::Value
  // φ(x) of simple iteration as typed; empty: φ = x - λF with λ = 1/max|F'|
  // and the sign of F'.
  std::string phi;
  std::vector<LabMethod> methods;  // in the order shown
  // Methods whose iterates go on past [a, b] up to the step limit instead of
  // stopping there.
  std::vector<LabMethod> continueOutside;
};

// The settings as the window's fields and the command's options give them.
struct LabTexts {
  std::string a{};
  std::string b{};
  std::string epsilon{};
  std::string maxSteps{};  // empty: 1000
  LabStart start = LabStart::Auto;
  std::string startValue{};  // for LabStart::Value
  std::string phi{};
  LabStop stop = LabStop::Textbook;
  std::vector<LabMethod> methods{};
  std::vector<LabMethod> continueOutside{};
};

// Reads the texts into `settings`; the Russian message for the first text
// that is wrong (a bound or epsilon that is no number, a bracket whose ends
// are not in order, epsilon not above 0 or finer than the x of the bracket
// can be told apart, a step limit that is no whole number of 1 ... StepCap,
// an x0 that is no number or lies outside the bracket, a φ that is no
// formula, no method), with `settings` untouched.
std::optional<std::string> ReadLabSettings(const LabTexts& texts, LabSettings& settings);

// The finest epsilon the methods can reach on [a, b]: x is written into F
// with 15 significant digits, so points closer than this are one point.
Extended FinestEpsilon(Extended a, Extended b);

// How a method ended. The Russian words are LabOutcomeText's.
enum class LabOutcome : uint8_t {
  NotRun,          // not reached: the work budget was spent before it
  Converged,       // "достигнута точность epsilon"
  ExactRoot,       // "F = 0 в точке": an exact zero of F
  ZeroDerivative,  // "производная равна нулю": |F'| (or the slope) below 1e-10
  LeftBracket,     // "итерация вышла за отрезок"
  Unevaluable,     // "F не вычисляется"
  DerivativeUnevaluable,  // "F′ не вычисляется"
  PhiUnevaluable,         // "φ не вычисляется"
  Cycle,                  // "зацикливание": x_{n+2} = x_n
  Diverges,               // "расходится": |Δx| grew three steps running
  StepLimit,              // "достигнут предел шагов"
  Stagnation,             // "застой": x_{n+1} = x_n with |F| > ε
  NoSignChange,           // refused: F does not change its sign on [a, b]
  NoDerivative,           // refused: F' (or F'') cannot be formed
  WorkSpent,              // stopped: the work budget was spent in it
  MathFailure,            // stopped by an overflow or the like
  SearchStop,             // the search's chords: stopped as the search stops (searchStop)
};

// One row of a method's table. The fields a method's table has not are
// empty; x is the approximation the row gives (c, x_k, the midpoint).
struct LabStep {
  int k = 0;
  Extended x = 0;
  std::optional<Extended> a;           // bracket ends; combined: the chord end
  std::optional<Extended> b;           // combined: the tangent end
  std::optional<Extended> previous;    // secant: x_{k-1}
  std::optional<Extended> f;           // F(x)
  std::optional<Extended> derivative;  // Newton: F'(x)
  std::optional<Extended> phi;         // iteration: φ(x)
  std::optional<Extended> step;        // Δx to the next row; bracket width; gap
  // F at a and at b, where the method knows them (the chords' ends; for the
  // secant method F(x_{k-1}) in fa).
  std::optional<Extended> fa;
  std::optional<Extended> fb;
  std::optional<Extended> error;  // |x - reference root|
  bool outside = false;           // x lies outside [a, b]
  bool marked = false;            // the row the method failed at
};

// The estimated order of convergence p from the errors e_k of the rows: the
// slope of log e_{n+1} against log e_n over the steps where the errors fall
// and stay well above the rounding floor, and for linear methods the rate C,
// the mean factor e_{n+1}/e_n. Bisection's errors are the bounds (b - a)/2.
struct LabOrder {
  double theory = 1;  // 1, (1 + √5)/2 or 2
  bool linear = true;
  std::optional<Extended> reference;  // the root the errors are measured from
  // The pairs (e_n, e_{n+1}) that qualified; fewer than two give no order.
  std::vector<std::array<Extended, 2>> pairs;
  std::optional<Extended> p;
  std::optional<Extended> rate;
};

struct LabMethodResult {
  LabMethod method = LabMethod::Bisection;
  LabStop stop = LabStop::Textbook;  // the rule it used
  LabOutcome outcome = LabOutcome::NotRun;
  MethodStop searchStop = MethodStop::Running;  // for LabOutcome::SearchStop
  std::vector<LabStep> steps;
  int64_t iterations = 0;
  int64_t evaluations = 0;            // of F
  int64_t derivativeEvaluations = 0;  // of F'
  int64_t phiEvaluations = 0;         // of a typed φ
  std::optional<Extended> result;     // the answer, or where it stopped
  std::optional<Extended> residual;   // |F(result)|
  std::vector<std::string> notes;     // in Russian, one line each
  // Textbook chords: the fixed end d and F(d); modified Newton: F'(x0).
  std::optional<Extended> fixedEnd;
  std::optional<Extended> fixedValue;
  std::optional<Extended> frozenSlope;
  LabOrder order;
};

enum class SignOnBracket : uint8_t {
  Positive,     // > 0 at every sample
  Negative,     // < 0 at every sample
  Changes,      // both signs, or 0, among the samples
  Unevaluable,  // not evaluable at some sample, one sign at the others
  Unknown,      // no formula
};

// A point where F' (order 1) or F'' (order 2) was held against the central
// difference (F(x+h) - F(x-h))/(2h) of the function below it, h a power of
// ten near 1e-5 · max(1, |x|).
struct DerivativeCheck {
  int order = 1;
  Extended x = 0;
  std::optional<Extended> symbolic;
  std::optional<Extended> difference;
  bool agrees = false;
};

struct LabConditions {
  static constexpr int Samples = 101;  // points across [a, b], its ends included
  std::optional<Extended> fa;
  std::optional<Extended> fb;
  bool signChange = false;  // F(a) and F(b) of opposite signs
  SignOnBracket first = SignOnBracket::Unknown;
  SignOnBracket second = SignOnBracket::Unknown;
  // The end where F·F'' > 0 (the fixed end of the chords, Newton's start);
  // both ends may have it where F'' changes its sign.
  bool fixedAtA = false;
  bool fixedAtB = false;
  // Where both have it: the end whose Newton step stays in [a, b], or of two
  // such the shorter step, is taken.
  bool preferA = false;
  // ⌈log₂((b - a)/ε)⌉ halvings to b - a <= ε (one less to (b - a)/2 <= ε).
  int bisectionSteps = 0;
  std::vector<DerivativeCheck> checks;
  // Simple iteration: φ as used, λ of the default φ, q = max|φ'| on [a, b],
  // whether φ maps [a, b] into itself, the a-priori number of steps
  // ⌈ln((1 - q)ε/|φ(x0) - x0|)/ln q⌉ for 0 < q < 1.
  std::string phi;
  std::optional<Extended> lambda;
  std::optional<Extended> q;
  bool qByDifferences = false;  // φ' could not be formed
  std::optional<bool> mapsIntoItself;
  std::optional<int64_t> iterationSteps;
};

// F (and φ) sampled over the range the construction shows.
struct LabCurve {
  Extended from = 0;
  Extended to = 0;
  std::vector<std::array<Extended, 2>> f;    // (x, F(x)); F not evaluable: left out
  std::vector<std::array<Extended, 2>> phi;  // (x, φ(x)), for simple iteration
};

struct LabResult {
  LabSettings settings;
  WrittenFormula reading;  // F as the engine reads it
  WrittenFormula first;    // F'
  WrittenFormula second;   // F''
  LabConditions conditions;
  std::optional<Extended> reference;     // the bracket solved to the arithmetic's limit
  std::vector<LabMethodResult> methods;  // in the order of settings.methods
  LabCurve curve;
  bool workSpent = false;  // the budget ran out: what is left was not done
};

// Runs the lab on the formula of `search` (its AnalysisFormula) with
// `settings` as ReadLabSettings gives them, every evaluation charged to
// `budget`; once it is spent, the method running stops with WorkSpent and
// the rest are NotRun. `progress`, when given, hears what is worked out
// next: "условия на отрезке", then each method's name.
using LabProgress = std::function<void(std::string_view)>;
LabResult RunMethodLab(RootSearch& search, const LabSettings& settings, WorkBudget& budget,
                       const LabProgress& progress = {});

}  // namespace tracelon

#include "roots/lab/MethodLab.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "FakeWorkClock.h"
#include "RootSearchFakes.h"
#include "SeparatorScope.h"
#include "roots/RootSearch.h"
#include "roots/lab/LabText.h"

namespace tracelon {
namespace {

struct Lab {
  std::string f{};
  std::string a{};
  std::string b{};
  std::string x0{};  // empty: the textbook start
  std::string epsilon = "0,001";
  bool goOn = false;
  std::vector<LabMethod> methods = {LabMethods.begin(), LabMethods.end()};
  std::string phi{};
};

LabResult RunLab(const Lab& lab, WorkBudget& budget) {
  RootSearch search;
  search.SetFormulas(lab.f, "0");
  LabTexts texts;
  texts.a = lab.a;
  texts.b = lab.b;
  texts.epsilon = lab.epsilon;
  if (!lab.x0.empty()) {
    texts.start = LabStart::Value;
    texts.startValue = lab.x0;
  }
  texts.methods = lab.methods;
  if (lab.goOn) texts.continueOutside = lab.methods;
  texts.phi = lab.phi;
  LabSettings settings;
  const std::optional<std::string> problem = ReadLabSettings(texts, settings);
  EXPECT_FALSE(problem) << *problem;
  return RunMethodLab(search, settings, budget);
}

LabResult RunLab(const Lab& lab) {
  WorkBudget budget;
  return RunLab(lab, budget);
}

const LabMethodResult& Method(const LabResult& result, LabMethod method) {
  const auto found =
      std::find_if(result.methods.begin(), result.methods.end(),
                   [method](const LabMethodResult& m) { return m.method == method; });
  EXPECT_NE(found, result.methods.end());
  return *found;
}

std::vector<Extended> Points(const LabMethodResult& method) {
  std::vector<Extended> xs;
  for (const LabStep& step : method.steps) xs.push_back(step.x);
  return xs;
}

class MethodLabTest : public ::testing::Test {
 protected:
  SeparatorScope separator_{','};
};

// The textbook cases: x² − 2 on [1,4; 1,45], each method from its textbook
// start, against √2: Newton from the end where F·F″ > 0 with p near 2, the
// secant near 1,6, the textbook chords linear with C near 0,0125 (1 − F′(r)
// (d − r)/F(d) for the fixed end d = 1,45), bisection's bound halving.
TEST_F(MethodLabTest, TextbookOrdersOnTheSquareRootOfTwo) {
  const LabResult result = RunLab({"x*x-2", "1,4", "1,45", "", "1E-12"});
  const Extended root = std::sqrt(2.0L);
  ASSERT_TRUE(result.reference);
  EXPECT_NEAR(static_cast<double>(*result.reference), static_cast<double>(root), 2e-15);
  EXPECT_TRUE(result.conditions.signChange);
  EXPECT_EQ(result.conditions.first, SignOnBracket::Positive);
  EXPECT_EQ(result.conditions.second, SignOnBracket::Positive);
  EXPECT_FALSE(result.conditions.fixedAtA);
  EXPECT_TRUE(result.conditions.fixedAtB);
  EXPECT_EQ(result.first.text, "x+x");
  EXPECT_EQ(result.second.text, "2");

  const struct {
    LabMethod method;
    double low;
    double high;
    double rateLow;
    double rateHigh;
  } orders[] = {
      {LabMethod::Newton, 1.9, 2.1, 0, 0},
      {LabMethod::Secant, 1.5, 1.75, 0, 0},
      {LabMethod::Combined, 1.8, 2.2, 0, 0},
      {LabMethod::TextbookChords, 0.95, 1.05, 0.0115, 0.0135},
      {LabMethod::Chords, 0.95, 1.05, 0.0115, 0.0135},
      {LabMethod::Bisection, 0.999, 1.001, 0.4999, 0.5001},
      {LabMethod::ModifiedNewton, 0.9, 1.1, 0.005, 0.03},
      {LabMethod::Iteration, 0.9, 1.1, 0.0, 0.04},
  };
  for (const auto& expected : orders) {
    const LabMethodResult& method = Method(result, expected.method);
    SCOPED_TRACE(std::string(LabMethodName(expected.method)));
    EXPECT_TRUE(method.outcome == LabOutcome::Converged ||
                (expected.method == LabMethod::Chords && method.outcome == LabOutcome::SearchStop));
    ASSERT_TRUE(method.result);
    EXPECT_NEAR(static_cast<double>(*method.result), static_cast<double>(root), 1e-11);
    ASSERT_TRUE(method.order.p) << LabOrderLine(method);
    EXPECT_GE(*method.order.p, expected.low);
    EXPECT_LE(*method.order.p, expected.high);
    if (expected.rateHigh > 0) {
      ASSERT_TRUE(method.order.rate);
      EXPECT_GE(*method.order.rate, expected.rateLow);
      EXPECT_LE(*method.order.rate, expected.rateHigh);
    }
    EXPECT_GE(method.order.pairs.size(), 2u);
  }
  // Newton starts at 1,45 and the chords keep it fixed; the secant takes
  // both ends.
  EXPECT_EQ(Method(result, LabMethod::Newton).steps.front().x, 1.45L);
  EXPECT_EQ(Method(result, LabMethod::TextbookChords).steps.front().x, 1.4L);
  EXPECT_EQ(*Method(result, LabMethod::Secant).steps.front().previous, 1.45L);
  EXPECT_EQ(Method(result, LabMethod::Secant).steps.front().x, 1.4L);
  // ln x on [0,5; 3]: F″ = −1/x² < 0 and F(0,5) < 0, so a is the end where
  // F·F″ > 0: Newton starts there, the chords keep it fixed.
  const LabResult logarithm = RunLab({"ln(x)", "0,5", "3"});
  EXPECT_TRUE(logarithm.conditions.fixedAtA);
  EXPECT_FALSE(logarithm.conditions.fixedAtB);
  EXPECT_EQ(Method(logarithm, LabMethod::Newton).steps.front().x, 0.5L);
  EXPECT_EQ(Method(logarithm, LabMethod::Newton).outcome, LabOutcome::Converged);
  EXPECT_NEAR(static_cast<double>(*Method(logarithm, LabMethod::Newton).result), 1, 1e-6);
  EXPECT_EQ(Method(logarithm, LabMethod::TextbookChords).steps.front().x, 3);
  // ⌈log₂(0,05/1E-12)⌉ = 36 halvings, as many as were made.
  EXPECT_EQ(result.conditions.bisectionSteps, 36);
  EXPECT_EQ(Method(result, LabMethod::Bisection).iterations, 36);
}

// Newton's failures, each stopping at its row with its word: ln x from 3
// leaves [0,5; 3] (and, let go on, cannot be evaluated at −0,2958), x³ − 2x
// + 2 from 0 cycles through 0, 1, 0, arctg x from 1,5 leaves the bracket at
// its second step and, let go on, diverges, x² − 2 from 0 meets F′ = 0.
TEST_F(MethodLabTest, NewtonFailsWithItsWordsAtTheRowItFailedAt) {
  const struct {
    Lab lab;
    LabOutcome outcome;
    std::vector<Extended> points;  // all but the last, which must be marked
    const char* word;
  } cases[] = {
      {{"ln(x)", "0,5", "3", "3"}, LabOutcome::LeftBracket, {3}, "итерация вышла за отрезок"},
      {{"ln(x)", "0,5", "3", "3", "0,001", true}, LabOutcome::Unevaluable, {3}, "F не вычисляется"},
      {{"x^3-2*x+2", "-2", "1", "0"}, LabOutcome::Cycle, {0}, "зацикливание"},
      {{"arctg(x)", "-2", "1,5", "1,5"},
       LabOutcome::LeftBracket,
       {1.5L, -1.69407960055382L},
       "итерация вышла за отрезок"},
      {{"arctg(x)", "-2", "1,5", "1,5", "0,001", true},
       LabOutcome::Diverges,
       {1.5L, -1.69407960055382L, 2.32112696143838L},
       "расходится"},
      {{"x^2-2", "-1", "2", "0"}, LabOutcome::ZeroDerivative, {}, "производная равна нулю"},
  };
  for (const auto& known : cases) {
    Lab lab = known.lab;
    lab.methods = {LabMethod::Newton};
    SCOPED_TRACE(lab.f + (lab.goOn ? ", on past the bracket" : ""));
    const LabResult result = RunLab(lab);
    const LabMethodResult& newton = Method(result, LabMethod::Newton);
    EXPECT_EQ(newton.outcome, known.outcome);
    EXPECT_EQ(LabOutcomeText(newton), known.word);
    const std::vector<Extended> points = Points(newton);
    ASSERT_EQ(points.size(), known.points.size() + 1);
    for (std::size_t i = 0; i < known.points.size(); ++i) {
      EXPECT_NEAR(static_cast<double>(points[i]), static_cast<double>(known.points[i]), 1e-13);
      EXPECT_FALSE(newton.steps[i].marked);
    }
    EXPECT_TRUE(newton.steps.back().marked);
    EXPECT_NE(LabRowNote(newton, newton.steps.back()).find(known.word), std::string::npos);
    EXPECT_NE(LabStatusLine(newton).find(known.word), std::string::npos);
  }
  // The cycle's second point is 1, back to 0 from there.
  const LabResult cycle =
      RunLab({"x^3-2*x+2", "-2", "1", "0", "0,001", false, {LabMethod::Newton}});
  EXPECT_EQ(Points(Method(cycle, LabMethod::Newton)), (std::vector<Extended>{0, 1}));
}

// The bracketing methods refuse a bracket without a sign change; Newton,
// the secant method and simple iteration run on it with a note. A step
// limit ends a method with its word, and a φ typed by the user is iterated
// with its own q.
TEST_F(MethodLabTest, SignChangeStepLimitAndTypedPhi) {
  const LabResult touching = RunLab({"x*x", "-1", "2", "2"});
  for (const LabMethodResult& method : touching.methods) {
    SCOPED_TRACE(std::string(LabMethodName(method.method)));
    if (IsBracketing(method.method)) {
      EXPECT_EQ(method.outcome, LabOutcome::NoSignChange);
      EXPECT_TRUE(method.steps.empty());
      EXPECT_EQ(LabStatusLine(method), "Метод не выполнен: F не меняет знак на отрезке.");
    } else {
      EXPECT_NE(method.outcome, LabOutcome::NoSignChange);
      EXPECT_FALSE(method.steps.empty());
      EXPECT_NE(std::find(method.notes.begin(), method.notes.end(),
                          "F не меняет знак на отрезке: корня на нём может не быть."),
                method.notes.end());
    }
  }
  // Newton from 2 on x² halves its way to the double root 0: linear.
  const LabMethodResult& newton = Method(touching, LabMethod::Newton);
  EXPECT_EQ(newton.outcome, LabOutcome::Converged);

  RootSearch search;
  search.SetFormulas("x*x-2", "0");
  LabTexts texts{"1", "2", "1E-12", "3"};
  texts.methods = {LabMethod::Bisection};
  LabSettings settings;
  ASSERT_FALSE(ReadLabSettings(texts, settings));
  WorkBudget budget;
  const LabResult limited = RunMethodLab(search, settings, budget);
  EXPECT_EQ(limited.methods[0].outcome, LabOutcome::StepLimit);
  EXPECT_EQ(limited.methods[0].iterations, 3);
  EXPECT_EQ(LabOutcomeText(limited.methods[0]), "достигнут предел шагов");

  Lab cosine{"x-cos(x)", "0", "1", "", "1E-10"};
  cosine.methods = {LabMethod::Iteration};
  cosine.phi = "cos(x)";
  const LabResult typed = RunLab(cosine);
  const LabMethodResult& iteration = typed.methods[0];
  EXPECT_EQ(iteration.outcome, LabOutcome::Converged);
  EXPECT_NEAR(static_cast<double>(*iteration.result), 0.739085133215161, 1e-9);
  ASSERT_TRUE(typed.conditions.q);
  EXPECT_NEAR(static_cast<double>(*typed.conditions.q), std::sin(1.0), 1e-12) << "max|−sin x|";
  EXPECT_FALSE(typed.conditions.qByDifferences);
  EXPECT_EQ(typed.conditions.mapsIntoItself, true);
  ASSERT_TRUE(typed.conditions.iterationSteps);
  EXPECT_GE(*typed.conditions.iterationSteps, iteration.iterations) << "an upper bound";
  EXPECT_GT(iteration.phiEvaluations, 0);
  ASSERT_TRUE(iteration.order.rate);
  EXPECT_NEAR(static_cast<double>(*iteration.order.rate), std::sin(0.739085133215161), 0.02)
      << "C = |φ′(r)|";
}

// The search's chords in the lab take the course the search took on the same
// bracket: x·x = 2 with the design values, its second row.
TEST_F(MethodLabTest, SearchChordsFollowTheSearch) {
  PlotUnit unit;
  DrawAxes(unit, -10, -5, 10, 5);
  unit.Plotted = 1;
  testing::FakeMain main;
  main.fields[Field::fni] = "x*x";
  main.fields[Field::fni1] = "2";
  testing::FakeCor cor;
  RootSearch search;
  search.Run(unit, main, cor);
  const BracketTrace bracket = search.Traces().at(1);
  const int64_t evaluations = search.Evaluations();

  LabSettings settings;
  settings.a = bracket.x1;  // the scan's points, a hair beside 1,4 and 1,45
  settings.b = bracket.x2;
  settings.methods = {LabMethod::Chords};
  WorkBudget budget;
  const LabResult result = RunMethodLab(search, settings, budget);
  const LabMethodResult& chords = result.methods[0];
  ASSERT_EQ(chords.steps.size(), bracket.chords.steps.size());
  for (std::size_t i = 0; i < chords.steps.size(); ++i) {
    EXPECT_EQ(chords.steps[i].x, bracket.chords.steps[i].c);
    EXPECT_EQ(*chords.steps[i].step, bracket.chords.steps[i].width);
  }
  EXPECT_EQ(chords.evaluations, bracket.chords.evaluations);
  EXPECT_EQ(*chords.result, bracket.chords.result);
  EXPECT_EQ(LabOutcomeText(chords), "достигнута точность epsilon");
  // The run's own record is left as it was.
  EXPECT_EQ(search.Evaluations(), evaluations);
  EXPECT_EQ(search.Traces().at(1).chords.steps.size(), bracket.chords.steps.size());
}

// Bad settings are refused with a Russian message, the settings untouched.
TEST_F(MethodLabTest, BadSettingsAreRefusedWithAMessage) {
  const struct {
    LabTexts texts;
    const char* message;
  } cases[] = {
      {{"один", "2", "0,001"}, "Начало отрезка «от» не является числом: «один»."},
      {{"1", "2.5", "0,001"}, "Конец отрезка «до» не является числом: «2.5»."},
      {{"2", "1", "0,001"}, "Начало отрезка «от» должно быть меньше его конца «до»."},
      {{"1", "2", "0"}, "Точность epsilon должна быть больше нуля."},
      {{"1", "2", "x"}, "Точность epsilon не является числом: «x»."},
      {{"1", "2", "1E-15"},
       "Точность epsilon = 1E-15 недостижима на отрезке [1; 2]: x записывается 15 значащими "
       "цифрами, и точки ближе 1E-14 для F неразличимы. Возьмите epsilon не меньше 1E-14."},
      {{"1", "2", "0,001", "0"}, "Предел шагов должен быть целым числом от 1 до 10000: «0»."},
      {{"1", "2", "0,001", "10001"},
       "Предел шагов должен быть целым числом от 1 до 10000: «10001»."},
      {{"1", "2", "0,001", "", LabStart::Value, "a"},
       "Начальное приближение x0 не является числом: «a»."},
      {{"1", "2", "0,001", "", LabStart::Value, "3"},
       "Начальное приближение x0 = 3 лежит вне отрезка [1; 2]."},
      {{"1", "2", "0,001", "", LabStart::Auto, "", "sin"},
       "φ(x) = «sin» не является формулой: её не удаётся вычислить ни при каком x."},
      {{"1", "2", "0,001", "", LabStart::Auto, "", "x+"},
       "φ(x) = «x+» не является формулой: её не удаётся вычислить ни при каком x."},
  };
  for (const auto& known : cases) {
    LabTexts texts = known.texts;
    texts.methods = {LabMethod::Newton};
    LabSettings settings;
    settings.a = 7;
    const std::optional<std::string> problem = ReadLabSettings(texts, settings);
    ASSERT_TRUE(problem) << known.message;
    EXPECT_EQ(*problem, known.message);
    EXPECT_EQ(settings.a, 7) << "untouched";
  }
  LabTexts none{"1", "2", "0,001"};
  LabSettings settings;
  EXPECT_EQ(ReadLabSettings(none, settings), "Не выбран ни один метод.");
  // The finest epsilon follows the magnitude of the bracket.
  EXPECT_EQ(FinestEpsilon(1.4L, 1.45L), 1e-14L);
  EXPECT_EQ(FinestEpsilon(-200, 10), 1e-12L);
  none.methods = {LabMethod::Newton};
  none.epsilon = "1E-14";
  EXPECT_FALSE(ReadLabSettings(none, settings));
  EXPECT_EQ(settings.epsilon, 1e-14L);
}

// A budget spent in the middle stops the method that runs with its word,
// keeping its rows, and leaves the others not run. The budget is counted in
// readings of a fake clock, one per evaluation: the first run, without a
// limit, tells how many evaluations the end of Newton's method takes.
TEST_F(MethodLabTest, SpentBudgetStopsTheMethodThatRuns) {
  Lab slow{"x*x-2", "1", "2", "", "1E-13"};
  slow.methods = {LabMethod::Newton, LabMethod::Bisection, LabMethod::Secant};
  testing::FakeWorkClock unlimited(std::chrono::milliseconds(1));
  WorkBudget whole(unlimited.Limit(std::chrono::hours(1)));
  const LabResult done = RunLab(slow, whole);
  ASSERT_FALSE(done.workSpent);
  const int64_t bisection = done.methods[1].evaluations;
  ASSERT_GT(bisection, 40);
  // Past the methods: the secant's evaluations and the 401 points of F drawn.
  const int64_t newtonEnds = unlimited.Readings() - 401 - done.methods[2].evaluations - bisection;

  testing::FakeWorkClock clock(std::chrono::milliseconds(1));
  WorkBudget budget(clock.Limit(std::chrono::milliseconds(newtonEnds + bisection / 2)));
  const LabResult result = RunLab(slow, budget);
  EXPECT_TRUE(result.workSpent);
  EXPECT_EQ(result.methods[0].outcome, LabOutcome::Converged);
  EXPECT_EQ(result.methods[0].steps.size(), done.methods[0].steps.size());
  EXPECT_EQ(result.methods[1].outcome, LabOutcome::WorkSpent);
  EXPECT_GT(result.methods[1].steps.size(), 5u);
  EXPECT_LT(result.methods[1].steps.size(), done.methods[1].steps.size());
  EXPECT_EQ(LabStatusLine(result.methods[1]).find("Остановка: расчёт занял слишком много времени"),
            LabStatusLine(result.methods[1]).find("Остановка"));
  EXPECT_EQ(result.methods[2].outcome, LabOutcome::NotRun);
  EXPECT_TRUE(result.methods[2].steps.empty());
  EXPECT_EQ(LabStatusLine(result.methods[2]), "Метод не выполнен: время расчёта исчерпано.");
  EXPECT_NE(LabReport(result, -4, {}).find("Расчёт занял слишком много времени"),
            std::string::npos);
}

// The lab tells what it works out next, for the window to show while it
// works.
TEST_F(MethodLabTest, ProgressTellsEachPart) {
  RootSearch search;
  search.SetFormulas("x*x-2", "0");
  LabTexts texts{"1,4", "1,45", "0,001"};
  texts.methods = {LabMethod::Newton, LabMethod::Secant};
  LabSettings settings;
  ASSERT_FALSE(ReadLabSettings(texts, settings));
  WorkBudget budget;
  std::vector<std::string> heard;
  RunMethodLab(search, settings, budget,
               [&heard](std::string_view what) { heard.emplace_back(what); });
  EXPECT_EQ(heard,
            (std::vector<std::string>{"условия на отрезке", "Касательные (Ньютон)", "Секущие"}));
}

// The texts: the table of a method with its status and order lines, the
// derivatives, the conditions and the comparison, as printed.
TEST_F(MethodLabTest, TextsOfTheWorkedExample) {
  const LabResult result = RunLab({"x*x-2", "1,4", "1,45", "", "0,001"});
  const LabMethodResult& newton = Method(result, LabMethod::Newton);
  EXPECT_EQ(LabMethodReport(newton, -4),
            "Касательные (Ньютон)\n"
            "k\tx\tF(x)\tF′(x)\tΔx\tверных цифр\n"
            "0\t1,45\t0,1025\t2,9\t-0,03534\t1,4\n"
            "1\t1,4147\t0,001249\t2,829\t-4,415E-4\t3,4\n"
            "2\t1,4142\t1,95E-7\t\t\t7,2\n"
            "x₀ = 1,45.\n"
            "Итераций: 2, вычислений F: 3, F′: 2. Остановка: достигнута точность epsilon "
            "(|Δx| ≤ ε).\n"
            "p ≈ 1,99 (теория 2)\n");
  EXPECT_EQ(LabOrderLine(Method(result, LabMethod::Combined)), "p: —, мало шагов");
  const std::string order = LabOrderLine(Method(result, LabMethod::TextbookChords));
  EXPECT_EQ(order.rfind("p ≈ 1,00 (теория 1), C ≈ 0,012", 0), 0u) << order;
  EXPECT_EQ(LabDerivativeLine(1, result.first), "F′(x) = x+x");
  EXPECT_EQ(LabDerivativeLine(2, result.second), "F″(x) = 2");

  const std::vector<std::string> conditions = LabConditionLines(result);
  for (const char* line :
       {"F(a) = -0,04, F(b) = 0,1025: F меняет знак на отрезке.", "F′ > 0 на всём отрезке.",
        "F″ > 0 на всём отрезке.", "F·F″ > 0 на конце b = 1,45.",
        "Деление пополам: оценка ⌈log₂((b − a)/ε)⌉ = 6 шагов, сделано 6.",
        "F′ совпадает с центральными разностями в 5 точках отрезка."}) {
    EXPECT_NE(std::find(conditions.begin(), conditions.end(), line), conditions.end()) << line;
  }
  const std::vector<LabRow> comparison = LabComparisonRows(result, -4);
  ASSERT_EQ(comparison.size(), LabMethods.size());
  EXPECT_EQ(comparison[3], (LabRow{"Касательные (Ньютон)", "2", "5", "1,4142", "1,95E-7", "1,99",
                                   "достигнута точность epsilon"}));
  EXPECT_EQ(comparison[0][0], "Деление пополам");
  EXPECT_EQ(comparison[0][3], "1,4145");

  // The derivative lines stand where a chosen method needs them.
  Lab bisection{"x*x-2", "1,4", "1,45"};
  bisection.methods = {LabMethod::Bisection};
  const std::string alone = LabReport(RunLab(bisection), -4, {true, false, true});
  EXPECT_EQ(alone.find("F′(x)"), std::string::npos);
  EXPECT_NE(alone.find("Сравнение методов\nМетод\tИтераций"), std::string::npos);
}

// A kink of F on the bracket shows in the check of F′ against central
// differences: |x − 1| at 1, where u′·u/|u| cannot be evaluated.
TEST_F(MethodLabTest, KinkShowsInTheCheckOfTheDerivative) {
  Lab kink{"|x-1|-0,5", "0", "2"};
  kink.methods = {LabMethod::Bisection};
  const LabResult result = RunLab(kink);
  int disagreeing = 0;
  for (const DerivativeCheck& check : result.conditions.checks) {
    if (check.order == 1 && !check.agrees) {
      ++disagreeing;
      EXPECT_EQ(check.x, 1);
      EXPECT_FALSE(check.symbolic);
    }
  }
  EXPECT_EQ(disagreeing, 1);
  const std::vector<std::string> lines = LabConditionLines(result);
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "F′ в x = 1 не вычисляется, а разностная производная равна 0 (излом или "
                      "точка вне области)."),
            lines.end());
  EXPECT_EQ(result.conditions.first, SignOnBracket::Changes);
}

}  // namespace
}  // namespace tracelon

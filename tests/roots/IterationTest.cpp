/*
 * Runs the root search on equations with known roots and checks the step-by-step record it keeps
 * of bisection and of the chord method, then the texts and the drawing made from such records. The
 * fixture's Run puts both sides of an equation into the fake main form, lets the search work on
 * the plotted unit and hands back the traces, while the results table lands in the fake cor.
 * Settings such as the range, the tolerance or the trace limits therefore have to be in place
 * before Run. Tests outside the fixture build their steps by hand, so they need no search.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "RootSearchFakes.h"
#include "SeparatorScope.h"
#include "roots/IterationOverlay.h"
#include "roots/IterationText.h"
#include "roots/RootSearch.h"

namespace tracelon {
namespace {

using testing::FakeCor;
using testing::FakeMain;

class IterationTest : public ::testing::Test {
 protected:
  // Every test starts from a fresh fixture, so the axes are drawn and the unit is marked as
  // plotted before the first Run.
  void SetUp() override {
    DrawAxes(unit, -10, -5, 10, 5);
    unit.Plotted = 1;
  }

  // Solves f1 = f2, that is F(x) = f1 - f2 = 0. Only the two equation fields are written, so
  // whatever a test set in the other fields stays in force. The returned list belongs to the
  // search: it has to be read before the next Run, which fills it anew.
  const std::vector<BracketTrace>& Run(const std::string& f1, const std::string& f2) {
    main.fields[Field::fni] = f1;
    main.fields[Field::fni1] = f2;
    search.Run(unit, main, cor);
    return search.Traces();
  }

  // Declared first, so it is constructed before the members below and destroyed after them; the
  // numbers these tests write and expect, such as "0,25", use the comma.
  SeparatorScope separator_{','};
  PlotUnit unit;
  FakeMain main;
  FakeCor cor;
  RootSearch search;
};

// Both roots, -sqrt(2) and sqrt(2), are bracketed 0.05 wide. The widths recorded are those before
// each halving: 0.05, 0.025, 0.0125, 0.00625, 0.003125 and 0.0015625. The sixth halving leaves
// 0.00078125, which is no step of its own and is found only in the final ends.
TEST_F(IterationTest, BisectionHalvesSixTimesPerRootOfTheWorkedExample) {
  const std::vector<BracketTrace>& traces = Run("x*x", "2");
  ASSERT_EQ(traces.size(), 2u);
  for (const BracketTrace& trace : traces) {
    const MethodTrace& bisection = trace.bisection;
    ASSERT_EQ(bisection.steps.size(), 6u);
    double width = 0.05;
    for (const IterationStep& step : bisection.steps) {
      EXPECT_NEAR(static_cast<double>(step.width), width, 1e-15) << "step " << step.k;
      EXPECT_NEAR(static_cast<double>(step.c), static_cast<double>((step.a + step.b) / 2), 1e-18);
      width /= 2;
    }
    EXPECT_NEAR(static_cast<double>(bisection.finalB - bisection.finalA), 0.00078125, 1e-15);
    // Compared exactly: the result is the middle of the final bracket in the same extended
    // arithmetic, not the midpoint of the last step, which has become one of the ends.
    EXPECT_EQ(bisection.result, (bisection.finalA + bisection.finalB) / 2);
    EXPECT_EQ(bisection.stop, MethodStop::Tolerance);
    EXPECT_EQ(bisection.evaluations, 12) << "F at a and at the midpoint in every halving";
  }
}

// Every step of the chords on the second bracket of the worked example, as
// the extended values come out: each row's c is the point that step made, and
// F(c) its value where the next step evaluated it; the last point's F, which
// the method no longer needs, is kept outside its count of evaluations.
TEST_F(IterationTest, ChordStepsOfTheSecondBracketOfTheWorkedExample) {
  struct Step {
    int k;
    Extended a, b, c, fc;
    bool fcKnown;
    Extended width;
  };
  // In rows 1 to 8 the right end stays at 1.45 and each new point becomes the next left end, so
  // the width hardly falls below 0.0358. The point of row 8 is the first with a positive F; it
  // becomes the right end of row 9, and the width drops at once to 3.49E-15. The literals carry
  // enough digits to name one extended value each, since the comparisons below are exact.
  const Step expected[] = {
      {1, 1.40000000000000001798L, 1.45000000000000001793L, 1.41403508771929826353L,
       -0.000504770698669999981142L, true, 0.0499999999999999999566L},
      {2, 1.41403508771929826353L, 1.45000000000000001793L, 1.41421133231240204184L,
       -6.30755918999996098573e-06L, true, 0.0359649122807017544061L},
      {3, 1.41421133231240204184L, 1.45000000000000001793L, 1.4142135345099559867L,
       -7.88088500000344235885e-08L, true, 0.035788667687597976088L},
      {4, 1.4142135345099559867L, 1.45000000000000001793L, 1.41421356202496108342L,
       -9.84670000050980043227e-10L, true, 0.0357864654900440312289L},
      {5, 1.41421356202496108342L, 1.45000000000000001793L, 1.41421356236874480583L,
       -1.23199999464349008171e-11L, true, 0.0357864379750389345093L},
      {6, 1.41421356236874480583L, 1.45000000000000001793L, 1.414213562373046161L,
       -1.29999960449267426554e-13L, true, 0.0357864376312552120996L},
      {7, 1.414213562373046161L, 1.45000000000000001793L, 1.41421356237309154863L,
       -1.00000303177028015966e-14L, true, 0.0357864376269538569291L},
      {8, 1.41421356237309154863L, 1.45000000000000001793L, 1.41421356237309503998L,
       1.00000303177028015966e-14L, true, 0.0357864376269084692988L},
      {9, 1.41421356237309154863L, 1.41421356237309503998L, 1.41421356237309329431L,
       -1.00000303177028015966e-14L, true, 3.49134783583782137839e-15L},
  };
  const std::vector<BracketTrace>& traces = Run("x*x", "2");
  ASSERT_EQ(traces.size(), 2u);
  const MethodTrace& chords = traces[1].chords;
  ASSERT_EQ(chords.steps.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const IterationStep& step = chords.steps[i];
    const Step& want = expected[i];
    EXPECT_EQ(step.k, want.k);
    EXPECT_EQ(step.a, want.a) << "step " << want.k;
    EXPECT_EQ(step.b, want.b) << "step " << want.k;
    EXPECT_EQ(step.c, want.c) << "step " << want.k;
    EXPECT_EQ(step.fcKnown, want.fcKnown) << "step " << want.k;
    if (want.fcKnown) {
      EXPECT_EQ(step.fc, want.fc) << "step " << want.k;
    }
    EXPECT_EQ(step.width, want.width) << "step " << want.k;
  }
  EXPECT_EQ(chords.stepCount, 9);
  EXPECT_EQ(chords.evaluations, 43);
  EXPECT_EQ(chords.stop, MethodStop::Tolerance);
  EXPECT_EQ(chords.result, expected[8].c);
  // The second row of the results table belongs to the second bracket, and its last column holds
  // the chord result, rounded to four decimals.
  EXPECT_EQ(cor.rows[1][3], "1,4142");
}

// Power-of-two steps and tolerances, where a halving lands exactly on
// epsilon: b - a = epsilon ends the bisection.
TEST_F(IterationTest, BisectionEndsWhenTheBracketIsExactlyEpsilonWide) {
  struct Case {
    const char* epsilon;
    const char* cell;
    Extended result;
    int steps;
  };
  // F is x - 0.3 here, and the bracket found is [0, 1]. Its ends and all its midpoints are exact
  // in binary, so the final width can equal epsilon without any rounding error.
  main.fields[Field::xme] = "0";
  main.fields[Field::xmae] = "2";
  cor.texts[AnalysisField::hv] = "1";
  // With epsilon 0.25, [0, 1] becomes [0, 0.5] and then [0.25, 0.5], whose middle is 0.375, after
  // two steps. With 0.5 the first halving already suffices: [0, 0.5] gives 0.25. A test for
  // strictly less than epsilon would halve once more in both cases.
  for (const Case& c : {Case{"0,25", "0,375", 0.375L, 2}, Case{"0,5", "0,25", 0.25L, 1}}) {
    cor.texts[AnalysisField::ev] = c.epsilon;
    const std::vector<BracketTrace>& traces = Run("x", "0,3");
    ASSERT_EQ(traces.size(), 1u) << c.epsilon;
    const MethodTrace& bisection = traces[0].bisection;
    EXPECT_EQ(bisection.result, c.result) << c.epsilon;
    EXPECT_EQ(bisection.stepCount, c.steps) << c.epsilon;
    EXPECT_EQ(bisection.finalB - bisection.finalA, TextToNumber(c.epsilon)) << c.epsilon;
    EXPECT_EQ(cor.rows[0][2], c.cell) << c.epsilon;
  }
}

// The chord of a convex F lies above the curve, so its zero falls where F is still negative. That
// point replaces the negative end each time, and the end with positive F stays: -1.45 on the left
// bracket, 1.45 on the right.
TEST_F(IterationTest, ChordMethodKeepsOneEndFixed) {
  const std::vector<BracketTrace>& traces = Run("x*x", "2");
  ASSERT_EQ(traces.size(), 2u);
  // F is convex: on [-1,45; -1,4] the left end stays, on [1,4; 1,45] the right.
  const MethodTrace& left = traces[0].chords;
  const MethodTrace& right = traces[1].chords;
  ASSERT_GE(left.steps.size(), 5u);
  ASSERT_GE(right.steps.size(), 5u);
  // The first chord through (1,4; -0,04) and (1,45; 0,1025).
  EXPECT_NEAR(static_cast<double>(right.steps[0].c), 1.4 + 0.04 * 0.05 / 0.1425, 1e-12);
  // F is even, so the left bracket mirrors the right one: 0.002 / 0.1425 is about 0.014035, giving
  // first points of 1.414035 and -1.414035.
  EXPECT_NEAR(static_cast<double>(left.steps[0].c), -1.4 - 0.04 * 0.05 / 0.1425, 1e-12);
  // Five steps only, because the fixed end does not last to the finish: rounding of F near the
  // root can turn its sign, and then the other end moves.
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(left.steps[i].a, traces[0].x1) << "step " << i + 1;
    EXPECT_EQ(right.steps[i].b, traces[1].x2) << "step " << i + 1;
    EXPECT_TRUE(right.steps[i].endsKnown);
    if (i > 0) {
      EXPECT_GT(right.steps[i].a, right.steps[i - 1].a) << "the moving end rises to the root";
      EXPECT_LT(left.steps[i].b, left.steps[i - 1].b);
    }
  }
  EXPECT_NEAR(static_cast<double>(right.result), std::sqrt(2.0), 1e-14);
  EXPECT_NEAR(static_cast<double>(left.result), -std::sqrt(2.0), 1e-14);
}

// What a step records of F is F at its own points: F(a) and F(b) of every
// chord step, through which its chord runs, F(a) of every halving, and F(c)
// wherever it is known; on brackets where the chords keep the left end, the
// right end, or move both.
TEST_F(IterationTest, RecordedValuesOfFAreFAtTheStepsOwnPoints) {
  struct Case {
    const char* f1;
    const char* f2;
  };
  for (const Case& c : {Case{"x*x", "2"}, Case{"x*x*x", "x+1"}, Case{"sin(x)", "0,5"}}) {
    const std::vector<BracketTrace>& traces = Run(c.f1, c.f2);
    ASSERT_FALSE(traces.empty()) << c.f1;
    int chordSteps = 0;
    for (const BracketTrace& trace : traces) {
      for (const IterationStep& step : trace.chords.steps) {
        const std::string where = std::string(c.f1) + ", chord step " + std::to_string(step.k);
        ASSERT_TRUE(step.endsKnown) << where;
        // Exact equality holds because AnalysisFunc evaluates the same equation at the very point
        // recorded. This has to happen before the loop runs the next equation.
        EXPECT_EQ(step.fa, search.AnalysisFunc(step.a)) << where;
        EXPECT_EQ(step.fb, search.AnalysisFunc(step.b)) << where;
        if (step.fcKnown) {
          EXPECT_EQ(step.fc, search.AnalysisFunc(step.c)) << where;
        }
        ++chordSteps;
      }
      for (const IterationStep& step : trace.bisection.steps) {
        const std::string where = std::string(c.f1) + ", halving " + std::to_string(step.k);
        EXPECT_EQ(step.fa, search.AnalysisFunc(step.a)) << where;
        ASSERT_TRUE(step.fcKnown) << where;
        EXPECT_EQ(step.fc, search.AnalysisFunc(step.c)) << where;
      }
    }
    // Guards against a pass without content: had the methods taken no steps, the loops above would
    // have compared nothing.
    EXPECT_GT(chordSteps, 4) << c.f1;
  }
}

TEST_F(IterationTest, EvaluationCountsAddUpToTheSearchsOwn) {
  // F is -1 at 1 and 0.25 at 1.5, so the scan finds its single bracket with two evaluations, and
  // everything else the search counts belongs to the two methods.
  main.fields[Field::xme] = "1";
  main.fields[Field::xmae] = "2";
  cor.texts[AnalysisField::hv] = "0,5";
  const std::vector<BracketTrace>& traces = Run("x*x", "2");
  ASSERT_EQ(traces.size(), 1u);
  const BracketTrace& trace = traces[0];
  // The scan evaluates the points 1 and 1,5.
  EXPECT_EQ(2 + trace.bisection.evaluations + trace.chords.evaluations, search.Evaluations());
  EXPECT_EQ(trace.bisection.evaluations, 2 * static_cast<int64_t>(trace.bisection.steps.size()));
  EXPECT_GT(trace.chords.evaluations, 0);
}

// The roots -1 and 1 fall on points of the scan, where F is exactly 0. Both methods then return
// the right end of the bracket at once, without an evaluation of their own.
TEST_F(IterationTest, ExactZeroAtAnEndTakesNoStep) {
  const std::vector<BracketTrace>& traces = Run("x*x", "1");
  ASSERT_EQ(traces.size(), 2u);
  for (const BracketTrace& trace : traces) {
    for (const MethodTrace* method : {&trace.bisection, &trace.chords}) {
      EXPECT_TRUE(method->steps.empty());
      EXPECT_EQ(method->evaluations, 0);
      EXPECT_EQ(method->stop, MethodStop::ZeroAtEnd);
      EXPECT_EQ(method->result, trace.x2);
    }
  }
}

// a, b and c as the results table rounds them; F(c) and b − a with four
// significant digits, so that the small values of the last steps stay
// readable where four decimals would show 0.
TEST_F(IterationTest, TextsRoundThePointsAsTheTableAndKeepFourDigitsOfFAndWidth) {
  const std::vector<BracketTrace>& traces = Run("x*x", "2");
  ASSERT_EQ(traces.size(), 2u);
  const int digits = search.DigitsArgument();
  const BracketTrace& trace = traces[1];
  const std::vector<IterationRow> bisection = IterationRows(trace.bisection, digits);
  ASSERT_EQ(bisection.size(), 6u);
  EXPECT_EQ(bisection[0], (IterationRow{"1", "1,4", "1,45", "1,425", "0,03063", "0,05"}));
  // The unrounded sixth step is [1.4140625, 1.415625] with its midpoint at 1.41484375. F is
  // positive there, so the midpoint becomes the right end of the final bracket checked next.
  EXPECT_EQ(bisection[5],
            (IterationRow{"6", "1,4141", "1,4156", "1,4148", "0,001783", "0,001562"}));
  EXPECT_EQ(FinalBracketText(trace.bisection, digits),
            "Итоговый отрезок: [1,4141; 1,4148], b − a = 7,812E-4");
  EXPECT_EQ(IterationSummary(trace.bisection),
            "Итераций: 6, вычислений F: 12. Остановка: достигнута точность epsilon.");
  EXPECT_EQ(BracketHeading(trace, digits), "Отрезок 2: [1,4; 1,45]");
  // The title line of the saved chart.
  EXPECT_EQ(ChartTitle(EquationText("x*x", "2"), trace, digits),
            "x*x-2=0, отрезок 2: [1,4; 1,45]");
  // Without an equation the prefix and its comma go, and the heading begins with a capital letter.
  EXPECT_EQ(ChartTitle("", trace, digits), "Отрезок 2: [1,4; 1,45]");

  const std::vector<IterationRow> chords = IterationRows(trace.chords, digits);
  ASSERT_EQ(chords.size(), 9u);
  // The first chord point, 1.414035, rounds to 1.4140 and loses its trailing zero, hence "1,414".
  EXPECT_EQ(chords[0], (IterationRow{"1", "1,4", "1,45", "1,414", "-5,048E-4", "0,05"}));
  EXPECT_EQ(chords[1], (IterationRow{"2", "1,414", "1,45", "1,4142", "-6,308E-6", "0,03596"}));
  // The method ended on the width; F at its last point is shown all the same.
  EXPECT_EQ(trace.chords.stop, MethodStop::Tolerance);
  EXPECT_EQ(chords.back()[4], "-1E-14");
  EXPECT_EQ(chords.back()[5], "3,491E-15");
  // Both ends round to the same four decimals, so only the width still shows that the bracket is
  // not a single point.
  EXPECT_EQ(FinalBracketText(trace.chords, digits),
            "Итоговый отрезок: [1,4142; 1,4142], b − a = 3,491E-15");
}

// Bisection halves its bracket: exactly 0,5 a step. The chord method keeps
// one end until the last step and gains a factor of about 0,0125 in |F(c)|
// a step until F reaches the 15 digits of x's text.
TEST_F(IterationTest, RatesOfTheWorkedExample) {
  const std::vector<BracketTrace>& traces = Run("x*x", "2");
  ASSERT_EQ(traces.size(), 2u);
  const MethodTrace& bisection = traces[1].bisection;
  const MethodTrace& chords = traces[1].chords;
  const ObservedRates halving = ObserveRates(bisection);
  // Both rates are optional and may be read only once they are known to be present.
  ASSERT_TRUE(halving.width && halving.residual);
  EXPECT_NEAR(static_cast<double>(*halving.width), 0.5, 1e-15);
  // |F(c)| from the first step to the sixth, five ratios.
  const double residual = std::pow(
      static_cast<double>(std::fabs(bisection.steps[5].fc) / std::fabs(bisection.steps[0].fc)),
      1.0 / 5);
  EXPECT_NEAR(static_cast<double>(*halving.residual), residual, 1e-12);
  EXPECT_EQ(RateText(bisection),
            "В среднем за шаг: b − a ×0,5; |F(c)| ×" + SignificantValue(*halving.residual));

  const ObservedRates chord = ObserveRates(chords);
  ASSERT_TRUE(chord.width && chord.residual);
  // The product of the eight ratios between neighbours telescopes to last over first, so their
  // geometric mean is the eighth root of that quotient. For the width this is about 0.0227, though
  // no single step shrinks so: nearly the whole fall comes with the ninth bracket.
  EXPECT_NEAR(static_cast<double>(*chord.width),
              std::pow(static_cast<double>(chords.steps[8].width / chords.steps[0].width), 1.0 / 8),
              1e-12);
  EXPECT_NEAR(
      static_cast<double>(*chord.residual),
      std::pow(static_cast<double>(std::fabs(chords.steps[8].fc / chords.steps[0].fc)), 1.0 / 8),
      1e-12);
  EXPECT_EQ(RateText(chords), "В среднем за шаг: b − a ×0,02267; |F(c)| ×0,04593");
}

// A ratio needs two neighbouring steps with known, finite, nonzero values:
// an unknown F(c), NaN, an exact zero and a lone step give none.
TEST(IterationText, RatesLeaveOutWhatCannotBeCompared) {
  const SeparatorScope comma(',');
  const auto step = [](int k, Extended width, Extended fc, bool fcKnown) {
    IterationStep s;
    s.k = k;
    s.width = width;
    s.fc = fc;
    s.fcKnown = fcKnown;
    return s;
  };
  MethodTrace trace;
  // An unusable F(c) spoils the ratio on either side of it. The 0.3 of step 4 stands between an
  // unknown value and NaN and so counts nowhere, and the zero of step 8 removes the ratio from
  // step 7. The widths are all usable and halve each time, so their rate is untouched by these
  // gaps.
  trace.steps = {step(1, 1, 0.8L, true),           step(2, 0.5L, 0.4L, true),
                 step(3, 0.25L, 0, false),         step(4, 0.125L, 0.3L, true),
                 step(5, 0.0625L, NAN, true),      step(6, 0.03125L, 0.03L, true),
                 step(7, 0.015625L, 0.003L, true), step(8, 0.0078125L, 0, true)};
  const ObservedRates rates = ObserveRates(trace);
  ASSERT_TRUE(rates.width && rates.residual);
  EXPECT_NEAR(static_cast<double>(*rates.width), 0.5, 1e-15);
  // Only 0,8 -> 0,4 and 0,03 -> 0,003: the geometric mean of 0,5 and 0,1.
  EXPECT_NEAR(static_cast<double>(*rates.residual), std::sqrt(0.05), 1e-15);
  EXPECT_EQ(RateText(trace), "В среднем за шаг: b − a ×0,5; |F(c)| ×0,2236");

  MethodTrace lone;
  // One step has no neighbour, so even its valid width and F(c) give no rate, and the text shows a
  // dash for each.
  lone.steps = {step(1, 0.05L, 0.01L, true)};
  EXPECT_FALSE(ObserveRates(lone).width);
  EXPECT_FALSE(ObserveRates(lone).residual);
  EXPECT_EQ(RateText(lone), "В среднем за шаг: b − a —; |F(c)| —");
  EXPECT_EQ(RateText(MethodTrace{}), "В среднем за шаг: b − a —; |F(c)| —");
}

TEST(IterationText, SignificantValueKeepsFourDigitsWithAnExponentWhereNeeded) {
  struct Case {
    Extended value;
    char separator;
    const char* text;
  };
  // The form is chosen after rounding to four digits: 9999.6 becomes 10000 and is written 1E4,
  // while 0.00099996 becomes 0.001 and needs no exponent. Trailing zeros are dropped, and negative
  // zero loses its sign.
  const Case cases[] = {
      {0.05L, ',', "0,05"},
      {3.0517578125e-5L, ',', "3,052E-5"},
      {-3.0517578125e-5L, '.', "-3.052E-5"},
      {1.0625L, ',', "1,062"},  // halfway, exact in binary: to the even digit
      {1.1875L, ',', "1,188"},
      {0.030625L, ',', "0,03063"},  // a little above halfway in binary
      {0.001L, ',', "0,001"},
      {0.00099996L, ',', "0,001"},  // rounds up into the fixed form
      {0.00099994L, ',', "9,999E-4"},
      {1234.5L, ',', "1234"},
      {9999.6L, ',', "1E4"},
      {12345.678L, '.', "1.235E4"},
      {2, ',', "2"},
      {-0.5L, ',', "-0,5"},
      {0, ',', "0"},
      {-0.0L, ',', "0"},
      {1e-4000L, ',', "1E-4000"},
      {INFINITY, ',', "INF"},
      {-INFINITY, ',', "-INF"},
      {NAN, ',', "NAN"},
  };
  for (const Case& c : cases) {
    const SeparatorScope separator(c.separator);
    EXPECT_EQ(SignificantValue(c.value), c.text) << static_cast<double>(c.value);
  }
}

TEST_F(IterationTest, KeepsNoMoreThanItsLimitsWhileTheTableStaysWhole) {
  // One bracket and five steps. The five are shared by both methods: bisection, recorded first,
  // uses them up, so the chords keep none. The limits bound only what is recorded; step counts,
  // results and the table come from the full search.
  search.SetTraceLimits(1, 5);
  const std::vector<BracketTrace>& traces = Run("x*x", "2");
  EXPECT_EQ(cor.rows, (std::vector<testing::Row>{{"-1,45", "-1,4", "-1,4145", "-1,4142"},
                                                 {"1,4", "1,45", "1,4145", "1,4142"}}));
  ASSERT_EQ(traces.size(), 1u);
  const BracketTrace& trace = traces[0];
  EXPECT_EQ(trace.bisection.steps.size(), 5u);
  EXPECT_EQ(trace.bisection.stepCount, 6);
  EXPECT_TRUE(trace.chords.steps.empty());
  EXPECT_GT(trace.chords.stepCount, 0);
  EXPECT_NEAR(static_cast<double>(trace.chords.result), -std::sqrt(2.0), 1e-14);
  EXPECT_EQ(IterationSummary(trace.bisection),
            "Итераций: 6 (показаны первые 5), вычислений F: 12. Остановка: достигнута точность "
            "epsilon.");
}

TEST(IterationText, ValueTooLargeForTheRoundingKeepsAllItsDigits) {
  const SeparatorScope comma(',');
  // A digits argument of -1 means one decimal. 1.25 is exactly halfway and goes to the even digit,
  // 1.2. Ten decimals of 1e30 would take 41 digits, far more than an extended value holds, so that
  // value is written unrounded.
  EXPECT_EQ(IterationValue(1.25L, -1), "1,2");
  EXPECT_EQ(IterationValue(1e30L, -10), "1E30");
}

TEST(IterationText, EveryStopHasItsOwnText) {
  std::vector<std::string> texts;
  // The stops are listed by hand, so a new one is covered only once it is added here. Each text is
  // compared with all those before it, which checks every pair once.
  for (MethodStop stop :
       {MethodStop::Running, MethodStop::Tolerance, MethodStop::ZeroAtEnd, MethodStop::ZeroAtPoint,
        MethodStop::NoShrink, MethodStop::NoMove, MethodStop::StepLimit, MethodStop::Unevaluable}) {
    const std::string text = StopText(stop);
    EXPECT_FALSE(text.empty());
    for (const std::string& other : texts) EXPECT_NE(text, other);
    texts.push_back(text);
  }
}

TEST(IterationOverlay, DrawsTheStepsInThePlotsCoordinates) {
  PlotUnit unit;
  // A point (x, y) lies at column 280 + 28x and row 150 - 30y, so the x axis is row 150 and
  // positive values lie above it, at smaller rows.
  DrawAxes(unit, -10, -5, 10, 5);  // ScaleX 28, OriginX 280, ScaleY 30, OriginY 150
  IterationStep halving;
  halving.a = 1;
  halving.b = 2;
  halving.c = 1.5;
  halving.fc = 1;
  halving.fcKnown = true;
  DrawBisectionStep(unit.dr, unit.mapping, halving);
  EXPECT_EQ(unit.dr.Pixel(308, 145), BisectionStepColour) << "tick at a";
  EXPECT_EQ(unit.dr.Pixel(336, 155), BisectionStepColour) << "tick at b";
  EXPECT_EQ(unit.dr.Pixel(322, 150), BisectionStepColour) << "cross at c";
  // F(c) = 1 lies at row 120. Row 130 is on the vertical line from the axis up to it, and row 110
  // is already past its end.
  EXPECT_EQ(unit.dr.Pixel(322, 130), BisectionStepColour) << "up to F(c)";
  EXPECT_NE(unit.dr.Pixel(322, 110), BisectionStepColour);

  IterationStep chord;
  chord.a = 1;
  chord.fa = -1;
  chord.b = 2;
  chord.fb = 2;
  chord.endsKnown = true;
  // The zero of the chord from (1, -1) to (2, 2), a third of the way along.
  chord.c = 4.0L / 3;
  DrawChordStep(unit.dr, unit.mapping, chord);
  // The chord runs from pixel (308, 180) to (336, 90), with its middle at (322, 135).
  EXPECT_EQ(unit.dr.Pixel(308, 180), ChordStepColour) << "chord from (a, F(a))";
  EXPECT_EQ(unit.dr.Pixel(322, 135), ChordStepColour) << "through the middle";
  // The cross is centred near column 317 on the axis. At columns 313 and 321 the chord passes rows
  // of about 164 and 138, so the colour at row 146 can come only from the arms of the cross.
  EXPECT_EQ(unit.dr.Pixel(313, 146), ChordStepColour) << "cross at c";
  EXPECT_EQ(unit.dr.Pixel(321, 146), ChordStepColour) << "cross at c";
  // The pen keeps the chord colour afterwards, so whatever is drawn next has to set its own.
  EXPECT_EQ(unit.dr.PenColor(), ChordStepColour);
}

}  // namespace
}  // namespace tracelon

/*
 * Runs the whole root search command against a fake form and a fake table and checks what the user
 * would see: rows, caption, messages and marks on the plot. A run plots first if the plot is out
 * of date, checks its settings, then scans the interval; a bracket it finds starts a row with its
 * two ends, and bisection and chords fill the other two cells. Many tests pin that order by
 * stopping the run at some point and looking at what is already in the table. The fixture's
 * objects last for a whole test, so a second run sees the fields and texts left by the first.
 */
#include "SeparatorScope.h"
#include "roots/RootSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "FakeWorkClock.h"
#include "RootSearchFakes.h"
#include "numeric/Failures.h"

namespace tracelon {
namespace {

using testing::FakeCor;
using testing::FakeMain;
using testing::Row;

// These texts are compared in full, so a change of wording in the command has to be repeated here.
const std::string MathFailure = "Произошла математическая ошибка. Код 001.";
const std::string UnknownFailure = "Произошла неопознаная ошибка. Код 1021.";
const std::string MissingData = "Введены не все данные, необходимые для выполнения расчётов.";

using Message = RecordingMessageSink::Message;

// Builds the message that the recording sink stores for an error box, so that whole message lists
// can be compared, including their order and length.
Message Error(const std::string& text) {
  return RecordingMessageSink::Box(MessageKind::Error, text);
}
Message Warning(const std::string& text) {
  return RecordingMessageSink::Box(MessageKind::Warning, text);
}

// The count is that of finished rows. A row that was begun and then broken off stays in the table
// but is not counted, so several tests expect one row and a caption of 0.
std::string Caption(int count) { return "Результат (всего корней " + std::to_string(count) + ")"; }

// Same starting point for every test: axes from -10 to 10 and -5 to 5, and a plot marked as up to
// date, so that no plotting happens unless a test sets Plotted to 0.
class RootSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DrawAxes(unit, -10, -5, 10, 5);
    unit.Plotted = 1;
  }

  void Run(const std::string& f1, const std::string& f2) {
    main.fields[Field::fni] = f1;
    main.fields[Field::fni1] = f2;
    search.Run(unit, main, cor);
  }

  SeparatorScope separator_{','};
  PlotUnit unit;
  FakeMain main;
  FakeCor cor;
  RootSearch search;
};

TEST_F(RootSearchTest, WorkedExampleGivesTwoRowsAndMarks) {
  Run("x*x", "2");
  EXPECT_EQ(cor.rows, (std::vector<Row>{{"-1,45", "-1,4", "-1,4145", "-1,4142"},
                                        {"1,4", "1,45", "1,4145", "1,4142"}}));
  EXPECT_EQ(cor.caption, Caption(2));
  EXPECT_TRUE(main.sink.Messages().empty());
  EXPECT_EQ(search.Count(), 2);

  // The unrounded bisection results after six halvings.
  ASSERT_EQ(search.Traces().size(), 2u);
  EXPECT_NEAR(static_cast<double>(search.Traces()[0].bisection.result), -1.414453125, 1e-12);
  EXPECT_NEAR(static_cast<double>(search.Traces()[1].bisection.result), 1.414453125, 1e-12);

  // The mapping is column 280 + 28x, so the roots at about -1,4142 and 1,4142 fall on columns 240
  // and 320. A mark is one pixel wide and runs over the full height of the canvas.
  for (int column : {240, 320}) {
    for (int y = 0; y < Canvas::Height; ++y) {
      ASSERT_EQ(unit.dr.Pixel(column, y), RootMarkColour) << "column " << column << " row " << y;
    }
    EXPECT_NE(unit.dr.Pixel(column - 1, 40), RootMarkColour);
    EXPECT_NE(unit.dr.Pixel(column + 1, 40), RootMarkColour);
  }
  EXPECT_EQ(unit.dr.PenColor(), RootMarkColour);
}

TEST_F(RootSearchTest, WithoutMarksTheTableIsTheSameAndNothingIsDrawn) {
  cor.marks = false;
  const std::vector<Colour> before = unit.dr.Pixels();
  const Colour pen = unit.dr.PenColor();
  Run("x*x", "2");
  EXPECT_EQ(cor.rows, (std::vector<Row>{{"-1,45", "-1,4", "-1,4145", "-1,4142"},
                                        {"1,4", "1,45", "1,4145", "1,4142"}}));
  // The whole canvas is compared, not just the two mark columns, and the pen must keep its colour
  // as well.
  EXPECT_EQ(unit.dr.Pixels(), before);
  EXPECT_EQ(unit.dr.PenColor(), pen);
}

// Log entries read "cell column,row". The ends are written before the methods run, so the user
// sees a bracket while its root is still being refined.
TEST_F(RootSearchTest, RowsAreShownAsTheyAreFound) {
  Run("x*x", "2");
  ASSERT_GE(cor.log.size(), 3u);
  EXPECT_EQ(cor.log[0], "clear");
  EXPECT_EQ(cor.log[1], "row 0");
  EXPECT_EQ(cor.log[2], "cell 0,0");
  EXPECT_EQ(cor.log[3], "cell 1,0");
  EXPECT_EQ(cor.log[4], "cell 2,0");
  EXPECT_EQ(cor.log.back(), "caption");
  const auto secondRow = std::find(cor.log.begin(), cor.log.end(), "row 1");
  ASSERT_NE(secondRow, cor.log.end());
  // Column 3 of the first row is final before the second row appears.
  EXPECT_EQ(*(secondRow - 1), "cell 3,0");
}

// Inputs and expected rows of one scan. The upper end of the interval is not part of a case and
// keeps the fake's value.
struct RowsCase {
  const char* name;
  const char* f1;
  const char* f2;
  const char* xme;
  const char* hv;
  std::vector<Row> rows;
};

// GoogleTest finds this overload through the namespace of the type and prints the two formulas in
// place of the raw bytes of the struct.
void PrintTo(const RowsCase& c, std::ostream* out) { *out << c.f1 << " against " << c.f2; }

class RootSearchRows : public RootSearchTest, public ::testing::WithParamInterface<RowsCase> {};

TEST_P(RootSearchRows, GivesTheRows) {
  const RowsCase& c = GetParam();
  main.fields[Field::xme] = c.xme;
  cor.texts[AnalysisField::hv] = c.hv;
  Run(c.f1, c.f2);
  EXPECT_EQ(cor.rows, c.rows);
  EXPECT_EQ(cor.caption, Caption(static_cast<int>(c.rows.size())));
  EXPECT_TRUE(main.sink.Messages().empty());
}

// A zero on a scan point belongs to one row only, normally as the right end; it is the left end
// when no point before it could be used, as at -10 or after x^0,5 failed below 0. F is f1, a minus
// and f2 joined as text, so PlusAtTheTopOfF2 solves sin(x)-x+1. For the roots 0,51 and 0,52, F is
// positive at both 0,5 and 0,55, so the scan sees no change of sign.
INSTANTIATE_TEST_SUITE_P(
    ExactZerosOnScanPoints, RootSearchRows,
    ::testing::Values(
        RowsCase{"LinearThroughZero", "x", "0", "-10", "0,5", {{"-0,5", "0", "0", "0"}}},
        RowsCase{"SquareAgainstOne",
                 "x*x",
                 "1",
                 "-10",
                 "0,05",
                 {{"-1,05", "-1", "-1", "-1"}, {"0,95", "1", "1", "1"}}},
        RowsCase{"SquareAgainstFour",
                 "x*x",
                 "4",
                 "-10",
                 "0,05",
                 {{"-2,05", "-2", "-2", "-2"}, {"1,95", "2", "2", "2"}}},
        RowsCase{"HalfOfTwoX", "2*x-1", "0", "-10", "0,05", {{"0,45", "0,5", "0,5", "0,5"}}},
        RowsCase{
            "ZeroAtTheFirstPoint", "x+10", "0", "-10", "0,05", {{"-10", "-9,95", "-10", "-10"}}},
        RowsCase{"ZeroAfterAPointThatCannotBeEvaluated",
                 "x^0,5",
                 "0",
                 "-1",
                 "0,5",
                 {{"0", "0,5", "0", "0"}}},
        RowsCase{"LogarithmWithUnevaluableLeftHalf",
                 "ln(x)",
                 "0",
                 "-10",
                 "0,05",
                 {{"0,95", "1", "1", "1"}}},
        RowsCase{"PlusAtTheTopOfF2",
                 "sin(x)",
                 "x+1",
                 "-10",
                 "0,05",
                 {{"1,9", "1,95", "1,9348", "1,9346"}}},
        RowsCase{"TouchingRootGivesNoRow", "x*x", "0", "-10", "0,05", {}},
        RowsCase{"TwoRootsWithinOneStep", "(x-0,51)*(x-0,52)", "0", "-10", "0,05", {}},
        RowsCase{"PoleWhereFCannotBeEvaluated", "1/x", "0", "-10", "0,05", {}}),
    [](const ::testing::TestParamInfo<RowsCase>& info) { return std::string(info.param.name); });

// On the middle bracket six halvings move the left end to -0,00078125, and the midpoint of what
// remains, about -0,00039, is shown as -0,0004.
TEST_F(RootSearchTest, CubeAgainstXGivesAllThreeRoots) {
  Run("x^3", "x");
  ASSERT_EQ(cor.rows.size(), 3u);
  EXPECT_EQ(cor.rows[0], (Row{"-1,05", "-1", "-1", "-1"}));
  // The scan point next to 0 lies just above it; bisection stops within
  // epsilon of the root, the chords reach it.
  EXPECT_EQ(cor.rows[1], (Row{"-0,05", "0", "-0,0004", "0"}));
  EXPECT_EQ(cor.rows[2], (Row{"0,95", "1", "1", "1"}));
  EXPECT_EQ(cor.caption, Caption(3));
}

// The bracket [1,414; 1,415] is narrower than epsilon from the start, but the width is tested only
// after a step. The one halving leaves [1,414; 1,4145] with the midpoint 1,41425, and the first
// chord point already gives 1,41421.
TEST_F(RootSearchTest, StepNoGreaterThanEpsilonHalvesOnceAndTakesTheFirstChordPoint) {
  main.fields[Field::xme] = "1";
  main.fields[Field::xmae] = "2";
  cor.texts[AnalysisField::hv] = "0,001";
  cor.texts[AnalysisField::ev] = "0,01";
  cor.texts[AnalysisField::r] = "5";
  Run("x*x", "2");
  EXPECT_EQ(cor.rows, (std::vector<Row>{{"1,414", "1,415", "1,41425", "1,41421"}}));
  ASSERT_EQ(search.Traces().size(), 1u);
  EXPECT_EQ(search.Traces()[0].bisection.steps.size(), 1u);
  EXPECT_EQ(search.Traces()[0].chords.steps.size(), 1u);
  EXPECT_EQ(search.Traces()[0].chords.stop, MethodStop::Tolerance);
}

// The end of the interval is tested after a pair has been examined, so the pair 10 and 10,05 is
// looked at even though the upper bound is -10.
TEST_F(RootSearchTest, LowerBoundNotBelowUpperExaminesOnlyTheFirstPair) {
  main.fields[Field::xme] = "10";
  main.fields[Field::xmae] = "-10";
  Run("x", "10,02");
  EXPECT_EQ(cor.rows, (std::vector<Row>{{"10", "10,05", "10,0199", "10,02"}}));
  Run("x*x", "2");
  EXPECT_TRUE(cor.rows.empty());
  // Two evaluations, one for each point of the single pair. The count starts anew with each run,
  // or the first run's would be included.
  EXPECT_EQ(search.Evaluations(), 2);
}

// The chord of a linear F meets its root at once, so the method ends on the zero itself and not on
// the width.
TEST_F(RootSearchTest, ChordPointOnTheRootEndsTheChordMethod) {
  Run("x-0,33", "0");
  ASSERT_EQ(cor.rows.size(), 1u);
  EXPECT_EQ(cor.rows[0][0], "0,3");
  EXPECT_EQ(cor.rows[0][3], "0,33");
  EXPECT_EQ(search.Traces()[0].chords.stop, MethodStop::ZeroAtPoint);
}

TEST_F(RootSearchTest, TinyEpsilonEndsWhenTheBracketStopsShrinking) {
  // No bracket around 1,414 can become as narrow as 1E-300 without closing up, since neighbouring
  // values lie much further apart. Another stop has to end the loops; the test leaves open which
  // one, but rules out Running, which would mean that no stop was recorded.
  cor.texts[AnalysisField::ev] = "1E-300";
  Run("x*x", "2");
  ASSERT_EQ(cor.rows.size(), 2u);
  EXPECT_EQ(cor.rows[1], (Row{"1,4", "1,45", "1,4142", "1,4142"}));
  for (const BracketTrace& trace : search.Traces()) {
    EXPECT_NE(trace.bisection.stop, MethodStop::Tolerance);
    EXPECT_NE(trace.bisection.stop, MethodStop::Running);
    EXPECT_NE(trace.chords.stop, MethodStop::Running);
  }
}

TEST_F(RootSearchTest, ChordMethodStopsAtTheStepLimit) {
  // One end stays fixed far from the root, so the chords creep towards it.
  main.fields[Field::xme] = "0";
  // F is -0,5 at 0 and about 6,4E8 at 1,5, so the first chord point is only about 1,2E-9 and the
  // later ones advance just as slowly.
  main.fields[Field::xmae] = "1,5";
  cor.texts[AnalysisField::hv] = "1,5";
  Run("x^50", "0,5");
  ASSERT_EQ(search.Traces().size(), 1u);
  const MethodTrace& chords = search.Traces()[0].chords;
  EXPECT_EQ(chords.stop, MethodStop::StepLimit);
  // The step that goes past the limit is recorded too, hence the one extra. The last point still
  // goes into the table and the row counts as a root.
  EXPECT_EQ(chords.steps.size(), static_cast<size_t>(RootSearch::ChordStepLimit) + 1);
  EXPECT_EQ(cor.rows[0][3], NumberToText(RoundToDigits(static_cast<double>(chords.result), -4)));
  EXPECT_EQ(cor.caption, Caption(1));
}

TEST_F(RootSearchTest, TooManyRootsStopTheScanWithAWarning) {
  // A small limit keeps the test short; sin(5*x) has a zero about every 0,63. The rows found
  // before the stop remain and are counted in the caption.
  search.SetRowLimit(3);
  Run("sin(5*x)", "0");
  ASSERT_EQ(cor.rows.size(), 3u);
  EXPECT_EQ(cor.rows[0][0], "-9,45");
  EXPECT_EQ(main.sink.Messages(),
            std::vector<Message>{
                Warning("Найдено слишком много корней: расчёт остановлен после 3 строк таблицы.")});
  EXPECT_EQ(cor.caption, Caption(3));
}

// The command's budget, measured by a clock that moves one millisecond a
// reading; every evaluation of F reads it.
std::string SpentText(const std::string& x, int rows) {
  // The interval is written into the text, so this fits only runs from -10 to 10. Unlike the
  // caption, the number of rows here includes one that was begun but not finished.
  return "Расчёт занял слишком много времени и остановлен при x = " + x +
         " (промежуток расчёта от -10 до 10); строк в таблице: " + std::to_string(rows) +
         ". Увеличьте шаг h или epsilon, сузьте промежуток или упростите формулу.";
}

// Formulas as long as a formula field holds, in shapes whose every
// evaluation takes milliseconds: at the design step h the scan would keep the
// user waiting for many seconds; it stops on its budget.
TEST_F(RootSearchTest, ScanOfAFieldLongFormulaStopsOnItsBudget) {
  // Both formulas come to 32767 characters: 16383 brackets on each side of x, and one x followed
  // by 16383 times "+x". The first is deep, the second long and flat.
  const std::string half(32767 / 2, '(');
  std::string sum = "x";
  while (sum.size() + 2 <= 32767) sum += "+x";
  for (const std::string& f1 : {half + "x" + std::string(32767 / 2, ')'), sum}) {
    main.sink.Clear();
    // Each formula gets a new clock and limit, so the second does not start with the time already
    // used by the first.
    const testing::FakeWorkClock clock;
    unit.work = clock.Limit(std::chrono::milliseconds(30));
    Run(f1, "0");
    EXPECT_TRUE(cor.rows.empty());
    // The start reads 0 ms, the points at -10, -9,95 … read 1, 2 … ms; the
    // point at -8,55 finds 30 ms spent.
    EXPECT_EQ(main.sink.Messages(), std::vector<Message>{Warning(SpentText("-8,55", 0))});
    // The point that finds the budget spent is not evaluated: 30 readings at points, 29
    // evaluations.
    EXPECT_EQ(search.Evaluations(), 29);
    EXPECT_EQ(cor.caption, Caption(0));
  }
}

TEST_F(RootSearchTest, BudgetSpentInABracketKeepsItsRowBegun) {
  // The scan reaches the first bracket [-9,45; -9,4] at its 13th point; the
  // bisection runs out of time.
  const testing::FakeWorkClock clock;
  // The 13 scan points use 13 ms. The seventh evaluation inside the bracket reads 20 ms, before
  // the twelve that six halvings need are done.
  unit.work = clock.Limit(std::chrono::milliseconds(20));
  Run("sin(5*x)", "0");
  ASSERT_EQ(cor.rows.size(), 1U);
  EXPECT_EQ(cor.rows[0], (Row{"-9,45", "-9,4", "", ""}));
  // The message names the right end of the bracket, the last point the scan had reached.
  EXPECT_EQ(main.sink.Messages(), std::vector<Message>{Warning(SpentText("-9,4", 1))});
  EXPECT_EQ(cor.caption, Caption(0));
}

TEST_F(RootSearchTest, PlottingAndSearchShareOneBudget) {
  // The plotting that the search starts spends the whole budget: it stops
  // with its warning, and the search with its own before its first point.
  unit.Plotted = 0;
  const testing::FakeWorkClock clock;
  unit.work = clock.Limit(std::chrono::milliseconds(5));
  Run("x*x", "2");
  ASSERT_EQ(main.sink.Messages().size(), 2U);
  // Searching from position 0 only and getting 0 back tests for a prefix; the rest of the plotting
  // message is left open.
  EXPECT_EQ(main.sink.Messages()[0].text.rfind("Построение заняло слишком много времени", 0), 0U);
  EXPECT_EQ(main.sink.Messages()[1], Warning(SpentText("-10", 0)));
  EXPECT_TRUE(cor.rows.empty());
  EXPECT_EQ(search.Evaluations(), 0);
}

TEST_F(RootSearchTest, RoundsToTheDigitsOfMinusRAsASignedByte) {
  // Minus 200 does not fit a signed byte and wraps to 56, so values are rounded to multiples of
  // 1E56. Each cell, the bracket ends included, becomes 0, while the two roots are still found and
  // counted.
  cor.texts[AnalysisField::r] = "200";
  Run("x*x", "2");
  EXPECT_EQ(cor.rows, (std::vector<Row>{{"0", "0", "0", "0"}, {"0", "0", "0", "0"}}));
  EXPECT_EQ(cor.caption, Caption(2));
}

TEST_F(RootSearchTest, EmptyFormulaWarnsAfterThePlot) {
  struct Case {
    const char* f1;
    const char* f2;
  };
  // Each case uses its own objects, with a plot that has not been drawn yet. The formula is joined
  // before the check for missing data, so it reads "x-" or "-x" afterwards.
  for (const Case& c : {Case{"x", ""}, Case{"", "x"}}) {
    FakeMain fresh;
    FakeCor table;
    PlotUnit plot;
    RootSearch run;
    fresh.fields[Field::fni] = c.f1;
    fresh.fields[Field::fni1] = c.f2;
    run.Run(plot, fresh, table);
    EXPECT_EQ(fresh.waits, 1) << "plotted first";
    ASSERT_FALSE(fresh.sink.Messages().empty());
    EXPECT_EQ(fresh.sink.Messages().back(), Warning(MissingData));
    EXPECT_TRUE(table.rows.empty());
    EXPECT_EQ(table.caption, Caption(0));
    EXPECT_EQ(run.AnalysisFormula, std::string(c.f1) + "-" + c.f2);
  }
}

TEST_F(RootSearchTest, EmptyRFailsBeforeTheFormulaIsBuilt) {
  // The digits are read before the new formula is stored, so a failure there leaves the old
  // formula in place.
  search.AnalysisFormula = "kept";
  cor.texts[AnalysisField::r] = "";
  Run("x*x", "2");
  EXPECT_EQ(main.sink.Messages(), std::vector<Message>{Error(UnknownFailure)});
  EXPECT_EQ(search.AnalysisFormula, "kept");
  EXPECT_TRUE(cor.rows.empty());
  EXPECT_EQ(cor.caption, Caption(0));
}

TEST_F(RootSearchTest, EpsilonThatIsNoNumberIsNoticedAtTheFirstBracket) {
  // The check before the scan lets a text that is no number pass. The failure comes when the first
  // bracket needs epsilon, after its two ends have been written.
  cor.texts[AnalysisField::ev] = "abc";
  Run("x*x", "2");
  EXPECT_EQ(cor.rows, (std::vector<Row>{{"-1,45", "-1,4", "", ""}}));
  EXPECT_EQ(main.sink.Messages(), std::vector<Message>{Error(UnknownFailure)});
  EXPECT_EQ(cor.caption, Caption(0));

  main.sink.Clear();
  // x*x--1 has no root, so epsilon is never needed and the bad text causes no message.
  Run("x*x", "-1");
  EXPECT_TRUE(main.sink.Messages().empty());
  EXPECT_TRUE(cor.rows.empty());
  EXPECT_EQ(cor.caption, Caption(0));
}

TEST_F(RootSearchTest, EpsilonIsReadAnewForEveryBracket) {
  // The third text is the one the second bracket meets: the first row is complete and counted, and
  // the second stops after its ends.
  cor.evByRows = {"0,001", "0,001", "abc"};
  Run("x*x", "2");
  EXPECT_EQ(cor.rows,
            (std::vector<Row>{{"-1,45", "-1,4", "-1,4145", "-1,4142"}, {"1,4", "1,45", "", ""}}));
  EXPECT_EQ(main.sink.Messages(), std::vector<Message>{Error(UnknownFailure)});
  EXPECT_EQ(cor.caption, Caption(1));
}

TEST_F(RootSearchTest, MathFailuresAreReportedWithCode001) {
  struct Case {
    const char* name;
    const char* f1;
    const char* r;
    size_t rows;
  };
  // Values of about 1E3001 still fit the extended type, but the product of two, about 1E6002, does
  // not, and this fails before a row begins. With 100 decimals the first end of the bracket cannot
  // be rounded within 64 bits, so a row exists already.
  for (const Case& c : {Case{"product of two values overflows", "x*10^3000", "4", 0},
                        Case{"rounding leaves the 64-bit range", "x*x-2", "100", 1}}) {
    main.sink.Clear();
    cor.texts[AnalysisField::r] = c.r;
    Run(c.f1, "0");
    EXPECT_EQ(main.sink.Messages(), std::vector<Message>{Error(MathFailure)}) << c.name;
    EXPECT_EQ(cor.rows.size(), c.rows) << c.name;
    EXPECT_EQ(cor.caption, Caption(0)) << c.name;
  }
}

// Settings that must be refused, with the warning expected for them. The formulas are the same
// throughout, so the settings alone decide the outcome.
struct GuardCase {
  const char* name;
  const char* xme;
  const char* xmae;
  const char* hv;
  const char* ev;
  const char* warning;
};

void PrintTo(const GuardCase& c, std::ostream* out) {
  *out << "h " << c.hv << ", epsilon " << c.ev;
}

class RootSearchGuards : public RootSearchTest, public ::testing::WithParamInterface<GuardCase> {};

TEST_P(RootSearchGuards, RefusesBeforeTheScan) {
  const GuardCase& c = GetParam();
  main.fields[Field::xme] = c.xme;
  main.fields[Field::xmae] = c.xmae;
  cor.texts[AnalysisField::hv] = c.hv;
  cor.texts[AnalysisField::ev] = c.ev;
  Run("x*x", "2");
  EXPECT_EQ(main.sink.Messages(), std::vector<Message>{Warning(c.warning)});
  // No evaluation at all shows that the check comes before the scan and not at its first point.
  EXPECT_EQ(search.Evaluations(), 0);
  EXPECT_TRUE(cor.rows.empty());
  EXPECT_EQ(cor.caption, Caption(0));
}

// At 1E20 neighbouring extended values are 8 apart, so adding 1 changes nothing. A step of 1E-30
// would also give too many points, so the check that x moves has to come first to produce its own
// message. A step of 0,000001 moves x but makes 20 000 000 points over the interval.
INSTANTIATE_TEST_SUITE_P(
    StopGuards, RootSearchGuards,
    ::testing::Values(
        GuardCase{"ZeroStep", "-10", "10", "0", "0,001", "Шаг h должен быть больше нуля."},
        GuardCase{"NegativeStep", "-10", "10", "-0,05", "0,001", "Шаг h должен быть больше нуля."},
        GuardCase{"StepThatDoesNotMoveX", "-10", "10", "1E-30", "0,001",
                  "Шаг h слишком мал для промежутка расчёта: прибавление шага не изменяет x."},
        GuardCase{"StepThatDoesNotMoveLargeX", "1E20", "2E20", "1", "0,001",
                  "Шаг h слишком мал для промежутка расчёта: прибавление шага не изменяет x."},
        GuardCase{"TooManyPoints", "-10", "10", "0,000001", "0,001",
                  "Шаг h слишком мал: промежуток расчёта содержит больше 10 000 000 точек."},
        GuardCase{"ZeroEpsilon", "-10", "10", "0,05", "0",
                  "Точность epsilon должна быть больше нуля."},
        GuardCase{"NegativeEpsilon", "-10", "10", "0,05", "-0,001",
                  "Точность epsilon должна быть больше нуля."}),
    [](const ::testing::TestParamInfo<GuardCase>& info) { return std::string(info.param.name); });

TEST_F(RootSearchTest, PlotsFirstOnlyWhenThePlotIsNotUpToDate) {
  Run("x*x", "2");
  EXPECT_EQ(main.waits, 0);

  // Plotting sets Plotted back to 1, so one plotting serves later searches too. The marks have to
  // be drawn after it, or the new plot would wipe them out.
  unit.Plotted = 0;
  Run("x*x", "2");
  EXPECT_EQ(main.waits, 1);
  EXPECT_EQ(unit.Plotted, 1);
  EXPECT_EQ(unit.dr.Pixel(240, 10), RootMarkColour) << "marks drawn over the new plot";
}

TEST_F(RootSearchTest, PlottingFailurePassedOnEndsTheCommandBeforeTheTable) {
  Run("x*x", "2");
  const std::vector<Row> rows = cor.rows;
  const std::string formula = search.AnalysisFormula;
  cor.log.clear();
  cor.caption = "unchanged";
  unit.Plotted = 0;
  // A bad plotting step makes the plotting throw, and the exception leaves Run as it is, whereas
  // failures in the search itself end up as messages. It comes before the table is cleared, so the
  // earlier rows, caption and formula must survive.
  main.fields[Field::stepe] = "abc";
  EXPECT_THROW(search.Run(unit, main, cor), EConvertError);
  EXPECT_TRUE(cor.log.empty());
  EXPECT_EQ(cor.rows, rows);
  EXPECT_EQ(cor.caption, "unchanged");
  EXPECT_EQ(search.AnalysisFormula, formula);
}

}  // namespace
}  // namespace tracelon

// The draw command: the curves in pixel and segment mode, the points that do
// not evaluate, the failure table, the step guard and the field conversions.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <utility>

#include "FakeMain.h"
#include "FakeWorkClock.h"
#include "PlotPictures.h"
#include "SeparatorScope.h"
#include "formula/fast/CompiledFormula.h"
#include "messages/RecordingMessageSink.h"
#include "numeric/Failures.h"
#include "numeric/Maths.h"
#include "numeric/NumericText.h"
#include "plot/PlotUnit.h"

namespace tracelon {
namespace {

using testing::CountColour;
using Message = RecordingMessageSink::Message;

// The main window as the draw command sees it: after its start-up picture of
// the design ranges, with the field texts each test sets.
class DrawCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DrawAxes(unit, -10, -5, 10, 5);
    unit.dr.SetRepaintHook([this] { ++repaints; });
    host.SetDesignTexts();
  }

  void Set(Field field, std::string text) { host.fields[field] = std::move(text); }

  void Draw() { DrawCommand(unit, host); }

  std::set<std::pair<int, int>> PixelsOf(Colour colour) const {
    std::set<std::pair<int, int>> found;
    for (int y = 0; y < Canvas::Height; ++y) {
      for (int x = 0; x < Canvas::Width; ++x) {
        if (unit.dr.Pixel(x, y) == colour) found.insert({x, y});
      }
    }
    return found;
  }

  const std::vector<Message>& Messages() const { return host.sink.Messages(); }

  SeparatorScope separator_{','};
  PlotUnit unit;
  testing::FakeMain host;
  int repaints = 0;
};

TEST_F(DrawCommandTest, IdentityInPixelModeFollowsTheDiagonal) {
  Set(Field::fni, "x");
  Draw();
  EXPECT_EQ(unit.Plotted, 1);
  EXPECT_TRUE(Messages().empty());
  EXPECT_FALSE(host.WaitShown());
  EXPECT_EQ(repaints, 2);  // before the axes, and by the axes
  EXPECT_EQ(unit.dr.PenColor(), clBlack);
  EXPECT_EQ(CountColour(unit.dr, clBlue), 0);  // F2 is empty
  EXPECT_EQ(unit.dr.Pixel(280, 150), clRed);
  auto red = PixelsOf(clRed);
  // Every red pixel lies on the line through the origin with slope -30/28
  // (in rows), and every column from y = 5 down to y = -5 has one.
  std::set<int> columns;
  for (auto [x, y] : red) {
    double row = 150 - (x - 280) * 30.0 / 28;
    EXPECT_NEAR(y, row, 1.6) << x;
    columns.insert(x);
  }
  for (int x = 142; x <= 418; ++x) EXPECT_TRUE(columns.count(x)) << x;
  EXPECT_GE(*columns.begin(), 139);
  EXPECT_LE(*columns.rbegin(), 421);
  // Row 0 is the frame again, redrawn after the curve.
  for (int x = 0; x < Canvas::Width; ++x) ASSERT_EQ(unit.dr.Pixel(x, 0), clBlack) << x;
  // The loop ends with the first x beyond 10, whose value it has left.
  EXPECT_GT(unit.PlotX, 10);
  EXPECT_LT(unit.PlotX, 10.0011L);
  EXPECT_NEAR(static_cast<double>(unit.PlotValue), static_cast<double>(unit.PlotX), 1e-12);
}

struct ModeCase {
  const char* name;
  uint8_t pixelMode;
  const char* step;
  int redPixels;
};

class CurveModeTest : public DrawCommandTest, public ::testing::WithParamInterface<ModeCase> {};

// F1 = x with the step 1: pixel mode sets the points x = -4 ... 4 (x = 5 is
// under the frame); segment mode joins the points from the start x = -10 at
// (0, 450) to the end: one pixel on each row of the box but row 0.
TEST_P(CurveModeTest, IdentityWithUnitStep) {
  const ModeCase& c = GetParam();
  unit.PixelMode = c.pixelMode;
  Set(Field::fni, "x");
  Set(Field::stepe, c.step);
  Draw();
  EXPECT_EQ(CountColour(unit.dr, clRed), c.redPixels);
  EXPECT_EQ(unit.dr.Pixel(280, 150), clRed);
  EXPECT_EQ(unit.dr.Pixel(168, 270), clRed);
  EXPECT_EQ(unit.dr.Pixel(392, 30), clRed);
}

INSTANTIATE_TEST_SUITE_P(Modes, CurveModeTest,
                         ::testing::Values(ModeCase{"pixels", 1, "1", 9},
                                           ModeCase{"segments", 0, "1", 299},
                                           ModeCase{"any_other_value_is_segments", 7, "1", 299}),
                         [](const auto& info) { return std::string(info.param.name); });

// xme above xmae: the mapping of the start-up picture stays, and the curve is
// the start x = -2 and one point a step further, x = -1, beyond xmax.
class InvertedRangeTest : public DrawCommandTest {
 protected:
  void SetUp() override {
    DrawCommandTest::SetUp();
    Set(Field::xme, "-2");
    Set(Field::xmae, "-3");
    Set(Field::stepe, "1");
    Set(Field::fni, "x");
  }
};

TEST_F(InvertedRangeTest, SegmentLeavesOutItsEndPixel) {
  unit.PixelMode = 0;
  Draw();
  auto red = PixelsOf(clRed);
  EXPECT_EQ(red.size(), 30u);  // (224, 210) up to (252, 180), one pixel a row
  EXPECT_TRUE(red.count({224, 210}));
  EXPECT_FALSE(red.count({252, 180}));
  EXPECT_EQ(unit.dr.Pixel(252, 180), clSilver);  // grid crossing under the end point
  for (int row = 181; row <= 210; ++row) {
    bool onRow = false;
    for (auto [x, y] : red) onRow = onRow || y == row;
    EXPECT_TRUE(onRow) << row;
  }
}

TEST_F(InvertedRangeTest, PixelModeDrawsOnlyThePointAfterTheStart) {
  Draw();
  EXPECT_EQ(PixelsOf(clRed), (std::set<std::pair<int, int>>{{252, 180}}));
}

TEST_F(InvertedRangeTest, SecondCurveStartsItsOwnLine) {
  unit.PixelMode = 0;
  Set(Field::fni1, "x+1");
  Draw();
  auto blue = PixelsOf(clBlue);
  EXPECT_EQ(blue.size(), 30u);  // (224, 180) up to (252, 150)
  EXPECT_TRUE(blue.count({224, 180}));
  // No segment joins the end of F1 at (252, 180) to the start of F2.
  for (int x = 225; x < 252; ++x) EXPECT_FALSE(blue.count({x, 180})) << x;
  EXPECT_EQ(PixelsOf(clRed).size(), 30u);
}

// 1/x cannot be evaluated at 0: with x -1, -0,5, 0, 0,5, 1, 1,5 the point at 0
// is left out, and the line breaks there.
class FailedPointTest : public DrawCommandTest {
 protected:
  void SetUp() override {
    DrawCommandTest::SetUp();
    Set(Field::xme, "-1");
    Set(Field::xmae, "1");
    Set(Field::stepe, "0,5");
    Set(Field::fni, "1/x");
  }
};

TEST_F(FailedPointTest, PixelModeLeavesThePointOut) {
  Draw();
  EXPECT_EQ(unit.mapping.ScaleX, 275);
  // x = -0,5 at column 137 (-137,5 rounds to -138), x = 0,5 at 413; x = 1 at
  // column 550 and the start are not drawn.
  EXPECT_EQ(PixelsOf(clRed), (std::set<std::pair<int, int>>{{137, 210}, {413, 90}}));
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(unit.Plotted, 1);
}

TEST_F(FailedPointTest, SegmentModeBreaksTheLine) {
  unit.PixelMode = 0;
  Draw();
  auto red = PixelsOf(clRed);
  EXPECT_TRUE(red.count({1, 180}));    // the start x = -1 begins the first segment
  EXPECT_TRUE(red.count({136, 210}));  // which ends before x = -0,5
  EXPECT_TRUE(red.count({413, 90}));   // the line starts again at x = 0,5
  EXPECT_TRUE(red.count({549, 120}));  // towards x = 1
  for (auto [x, y] : red) EXPECT_FALSE(x >= 137 && x <= 412) << x << ", " << y;
}

struct FailureCase {
  const char* name;
  const char* f1;
  const char* f2;
  const char* xFrom;
  const char* xTo;
  const char* step;
  const char* message;
  bool passedOn;
  bool redShown;  // points of F1 drawn before the failure
};

class FailureTableTest : public DrawCommandTest,
                         public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailureTableTest, ShowsTheMessageAndEndsAsTheTableSays) {
  const FailureCase& c = GetParam();
  unit.PixelMode = 0;
  Set(Field::fni, c.f1);
  Set(Field::fni1, c.f2);
  Set(Field::xme, c.xFrom);
  Set(Field::xmae, c.xTo);
  Set(Field::stepe, c.step);
  if (c.passedOn) {
    EXPECT_THROW(Draw(), EOverflow);
    EXPECT_EQ(unit.Plotted, 1);
    EXPECT_EQ(unit.dr.PenColor(), clRed);  // left as the curve had it
    EXPECT_EQ(repaints, 2);                // no repaint after the message
  } else {
    EXPECT_NO_THROW(Draw());
    EXPECT_EQ(unit.Plotted, 0);
    EXPECT_EQ(unit.dr.PenColor(), clBlack);
    EXPECT_EQ(repaints, 3);
    // The frame is drawn again over the points.
    for (int y = 0; y < Canvas::Height; ++y) ASSERT_EQ(unit.dr.Pixel(0, y), clBlack) << y;
    for (int x = 0; x < Canvas::Width; ++x) ASSERT_EQ(unit.dr.Pixel(x, 0), clBlack) << x;
  }
  EXPECT_EQ(Messages(),
            std::vector<Message>{RecordingMessageSink::Box(MessageKind::Error, c.message)});
  EXPECT_FALSE(host.WaitShown());
  EXPECT_EQ(host.sink.waitAtMessage, std::vector<bool>{false});  // closed before the message
  EXPECT_EQ(CountColour(unit.dr, clRed) > 0, c.redShown);
  EXPECT_EQ(CountColour(unit.dr, clBlue), 0);  // F2 is never reached or fails at once
}

INSTANTIATE_TEST_SUITE_P(
    Failures, FailureTableTest,
    ::testing::Values(
        FailureCase{"empty_formula", "", "x", "-10", "10", "0,001",
                    "Проверьте правильность ввода исходных данных.", false, false},
        // lg fails the test for -1 and -0,5 (not drawn) and raises at 0.
        FailureCase{"division_by_zero", "lg(x)", "x", "-1", "1", "0,5",
                    "Произошла математическая ошибка. Деление на ноль. Код 001.", false, false},
        // 10^30 * 30 pixels does not round to 64 bits.
        FailureCase{"pixel_beyond_64_bits", "10^30", "x", "-10", "10", "0,001",
                    "Произошла математическая ошибка. Инструкция с недопустимыми аргументами. "
                    "Код 003.",
                    false, false},
        // A blank second formula is not empty: F1 is drawn, F2 fails.
        FailureCase{"blank_second_formula", "x", "   ", "-10", "10", "0,001",
                    "Проверьте правильность ввода исходных данных.", false, true},
        // Overflow is passed on after its own message.
        FailureCase{"overflow_passed_on", "exp(x)", "x", "20000", "20001", "1",
                    "Произошла неопознаная ошибка. Код 1021.", true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DrawCommandTest, InvalidOperationAfterSomePointsKeepsThem) {
  Set(Field::fni, "x^30");
  Set(Field::fni1, "x");
  Set(Field::xme, "0");
  Draw();  // from about x = 3,8 on, x^30 pixels do not fit in 64 bits
  EXPECT_EQ(Messages(),
            std::vector<Message>{RecordingMessageSink::Box(
                MessageKind::Error,
                "Произошла математическая ошибка. Инструкция с недопустимыми аргументами. Код "
                "003.")});
  EXPECT_GT(CountColour(unit.dr, clRed), 10);
  EXPECT_EQ(CountColour(unit.dr, clBlue), 0);
  EXPECT_EQ(unit.Plotted, 0);
}

struct StepCase {
  const char* name;
  const char* xFrom;
  const char* xTo;
  const char* step;
};

class StepGuardTest : public DrawCommandTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(StepGuardTest, RefusesBeforeAnythingIsPlotted) {
  const StepCase& c = GetParam();
  Set(Field::fni, "x");
  Set(Field::xme, c.xFrom);
  Set(Field::xmae, c.xTo);
  Set(Field::stepe, c.step);
  Draw();
  EXPECT_EQ(Messages(),
            std::vector<Message>{RecordingMessageSink::Box(MessageKind::Warning, StepRefusedText)});
  EXPECT_EQ(unit.Plotted, 0);
  EXPECT_FALSE(host.WaitShown());
  EXPECT_EQ(host.sink.waitAtMessage, std::vector<bool>{false});
  EXPECT_EQ(CountColour(unit.dr, clRed), 0);
  EXPECT_EQ(unit.dr.PenColor(), clBlack);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, StepGuardTest,
    ::testing::Values(StepCase{"zero", "-10", "10", "0"},
                      StepCase{"negative", "-10", "10", "-0,001"},
                      StepCase{"negative_on_an_inverted_range", "10", "-10", "-1"},
                      // 20 / 1E-7: two hundred million points.
                      StepCase{"too_many_points", "-10", "10", "0,0000001"},
                      // x + 1E-300 = x for every x of the range.
                      StepCase{"does_not_move_x", "-10", "10", "1E-300"},
                      // Few points, but at 1E15 a step of 1E-5 is below one unit in the last
                      // place of x.
                      StepCase{"does_not_move_large_x", "1E15", "1000000000000001", "0,00001"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DrawCommandTest, TinyStepOnAnInvertedRangeEndsAfterOnePoint) {
  Set(Field::fni, "x");
  Set(Field::xme, "-2");
  Set(Field::xmae, "-3");
  Set(Field::stepe, "1E-300");
  Draw();
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(unit.Plotted, 1);
  EXPECT_EQ(PixelsOf(clRed), (std::set<std::pair<int, int>>{{224, 210}}));
}

TEST_F(DrawCommandTest, StepThatIsNotANumberIsPassedOnAfterTheAxes) {
  Set(Field::fni, "x");
  Set(Field::xme, "0");
  Set(Field::stepe, "abc");
  EXPECT_THROW(Draw(), EConvertError);
  EXPECT_EQ(unit.mapping.OriginX, 0);  // the axes of the new ranges
  EXPECT_EQ(unit.mapping.ScaleX, 55);
  EXPECT_EQ(unit.Plotted, 1);
  EXPECT_FALSE(host.WaitShown());
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(CountColour(unit.dr, clRed), 0);
}

TEST_F(DrawCommandTest, RangeThatIsNotANumberLeavesTheBoxAsItWas) {
  Set(Field::fni, "x");
  Set(Field::xme, "0");
  Set(Field::ymae, "five");
  const std::vector<Colour> before = unit.dr.Pixels();
  EXPECT_THROW(Draw(), EConvertError);
  EXPECT_TRUE(unit.dr.Pixels() == before);
  EXPECT_EQ(unit.mapping.OriginX, 280);
  EXPECT_EQ(unit.Plotted, 1);
  EXPECT_FALSE(host.WaitShown());
}

TEST_F(DrawCommandTest, FailureOfTheAxesIsPassedOn) {
  Set(Field::fni, "x");
  Set(Field::xmae, "1E19");
  EXPECT_THROW(Draw(), EInvalidOp);
  EXPECT_EQ(unit.Plotted, 1);
  EXPECT_FALSE(host.WaitShown());
  EXPECT_TRUE(Messages().empty());
}

TEST_F(DrawCommandTest, WaitWindowIsShownWhileThePointsAreWorkedOut) {
  Set(Field::fni, "x");
  Set(Field::stepe, "1");
  std::vector<bool> shown;
  unit.dr.SetRepaintHook([&] { shown.push_back(host.WaitShown()); });
  Draw();
  EXPECT_EQ(shown, (std::vector<bool>{true, true}));
  EXPECT_FALSE(host.WaitShown());
}

// The command's budget, measured by a clock that moves one millisecond a
// reading: the plotting stops where the budget runs out, keeps what it drew,
// and ends as after a handled failure.
class DrawBudgetTest : public DrawCommandTest {
 protected:
  void SetBudget(std::chrono::milliseconds budget) { unit.work = clock.Limit(budget); }

  static std::string SpentText(const std::string& done) {
    return "Построение заняло слишком много времени и остановлено: " + done +
           " (промежуток от -5 до 10). Увеличьте шаг или упростите формулу.";
  }

  testing::FakeWorkClock clock;
};

TEST_F(DrawBudgetTest, FirstCurveStopsWhereTheBudgetRunsOut) {
  Set(Field::fni, "0");
  Set(Field::fni1, "1");
  Set(Field::xme, "-5");
  Set(Field::stepe, "1");
  // The budget's start and the first point read the clock at 0 and 1 ms;
  // the points at -4, -3 and -2 at 2, 3 and 4 ms; the next reading finds
  // 5 ms spent.
  SetBudget(std::chrono::milliseconds(5));
  Draw();
  EXPECT_EQ(Messages(), std::vector<Message>{RecordingMessageSink::Box(
                            MessageKind::Warning, SpentText("кривая F1 построена до x = -2"))});
  EXPECT_EQ(host.sink.waitAtMessage, std::vector<bool>{false});
  EXPECT_FALSE(host.WaitShown());
  EXPECT_EQ(unit.Plotted, 0);
  EXPECT_EQ(unit.PlotX, -2);
  // ScaleX 37 and OriginX 185 for x from -5 to 10.
  EXPECT_EQ(PixelsOf(clRed), (std::set<std::pair<int, int>>{{37, 150}, {74, 150}, {111, 150}}));
  EXPECT_EQ(CountColour(unit.dr, clBlue), 0);
  EXPECT_EQ(unit.dr.PenColor(), clBlack);
  EXPECT_EQ(unit.dr.Pixel(0, 100), clBlack) << "the frame is drawn again";
  EXPECT_EQ(repaints, 3) << "repainted after the warning, as after a handled failure";
}

TEST_F(DrawBudgetTest, SecondCurveStopsWithTheFirstDrawnWhole) {
  Set(Field::fni, "0");
  Set(Field::fni1, "1");
  Set(Field::xme, "-5");
  Set(Field::stepe, "1");
  // F1 reads the clock for its 17 points, from 1 to 17 ms; F2's first point
  // reads 18 ms, its points at -4 … 1 read 19 … 24 ms, the next 25 ms.
  SetBudget(std::chrono::milliseconds(25));
  Draw();
  EXPECT_EQ(Messages(), std::vector<Message>{RecordingMessageSink::Box(
                            MessageKind::Warning,
                            SpentText("кривая F1 построена полностью, кривая F2 — до x = 1"))});
  EXPECT_EQ(CountColour(unit.dr, clRed), 14) << "x = -4 … 9 in the box, 10 and 11 beyond it";
  EXPECT_EQ(CountColour(unit.dr, clBlue), 6);
  EXPECT_EQ(unit.Plotted, 0);
}

TEST_F(DrawBudgetTest, CurveWorkedOutAheadKeepsEveryPointBeforeTheStop) {
  Set(Field::fni, "sin(x)*4");
  Set(Field::xme, "-5");
  SetBudget(std::chrono::milliseconds(8));
  Draw();
  ASSERT_EQ(Messages().size(), 1U);
  const Extended stop = unit.PlotX;
  EXPECT_GT(stop, -5);
  EXPECT_LT(stop, 10);
  EXPECT_EQ(Messages()[0].text, SpentText("кривая F1 построена до x = " + NumberToText(stop)));

  // The whole curve, drawn without a budget: up to the stop the pictures
  // are the same.
  PlotUnit whole;
  DrawAxes(whole, -5, -5, 10, 5);
  testing::FakeMain wholeHost;
  wholeHost.fields = host.fields;
  DrawCommand(whole, wholeHost);
  ASSERT_TRUE(wholeHost.sink.Messages().empty());
  const int stopColumn = Column(unit.mapping, stop);
  int before = 0;
  for (int y = 0; y < Canvas::Height; ++y) {
    for (int x = 1; x < Canvas::Width; ++x) {
      const bool drawn = unit.dr.Pixel(x, y) == clRed;
      if (drawn) {
        EXPECT_EQ(whole.dr.Pixel(x, y), clRed) << x << "," << y;
      }
      if (x < stopColumn && whole.dr.Pixel(x, y) == clRed) {
        EXPECT_TRUE(drawn) << x << "," << y;
        ++before;
      }
    }
  }
  EXPECT_GT(before, 0);
}

// Nothing that fits the budget is refused for what its points might cost: a
// formula of fifty characters at a step of 200 000 points, with a clock that
// never moves, is drawn whole.
TEST_F(DrawBudgetTest, CostlyLookingFormulaAtAFineStepIsDrawnWhole) {
  Set(Field::fni, "sin(x)*cos(x)+exp(-x*x)/(1+x^2)+ln(|x|+1)-arctg(x)");
  Set(Field::stepe, "0,0001");
  unit.work = testing::FakeWorkClock(std::chrono::nanoseconds(0)).Limit(std::chrono::seconds(1));
  Draw();
  EXPECT_TRUE(Messages().empty());
  EXPECT_GT(unit.PlotX, 10);
  EXPECT_EQ(unit.Plotted, 1);
}

// Long curves have their values worked out ahead on several threads; the
// picture, the x and value left and the message must be those of drawing point
// by point. PlotPointByPoint is that plain loop, for comparison.
struct LongCurveCase {
  const char* name;
  const char* formula;
  const char* xFrom;
  const char* xTo;
  const char* step;
  int pixelMode;
  bool fails;  // ends with a message
};

class LongCurveTest : public DrawCommandTest, public ::testing::WithParamInterface<LongCurveCase> {
 protected:
  // False when a math failure ended the curve.
  static bool PlotPointByPoint(PlotUnit& u, const std::string& text, Extended from, Extended to,
                               double step) {
    u.dr.SetPenColor(clRed);
    CompiledFormula formula = CompiledFormula::Prepare(text);
    u.PlotX = from;
    bool pen = false;
    try {
      if (formula.Evaluate(u.PlotX, u.PlotValue)) {
        u.dr.MoveToEx(TrueColumn(u.mapping, u.PlotX), TrueRow(u.mapping, u.PlotValue));
        pen = true;
      }
      do {
        u.PlotX = u.PlotX + step;
        if (!formula.Evaluate(u.PlotX, u.PlotValue)) {
          pen = false;
          continue;
        }
        const int64_t column = TrueColumn(u.mapping, u.PlotX);
        const int64_t row = TrueRow(u.mapping, u.PlotValue);
        if (u.PixelMode == 1) {
          u.dr.SetPixel(column, row, clRed);
        } else if (pen) {
          u.dr.LineTo(column, row);
        } else {
          u.dr.MoveToEx(column, row);
          pen = true;
        }
      } while (!(u.PlotX > to));
    } catch (const Exception&) {
      return false;
    }
    return true;
  }
};

TEST_P(LongCurveTest, DrawsAsPointByPoint) {
  const LongCurveCase& c = GetParam();
  unit.PixelMode = c.pixelMode;
  Set(Field::fni, c.formula);
  Set(Field::fni1, "");
  Set(Field::xme, c.xFrom);
  Set(Field::xmae, c.xTo);
  Set(Field::stepe, c.step);
  Draw();

  PlotUnit plain;
  plain.PixelMode = c.pixelMode;
  const auto number = [&](Field field) { return TextToNumber(host.fields.at(field)); };
  DrawAxes(plain, ToDouble(number(Field::xme)), ToDouble(number(Field::yme)),
           ToDouble(number(Field::xmae)), ToDouble(number(Field::ymae)));
  const bool completed = PlotPointByPoint(plain, c.formula, number(Field::xme), number(Field::xmae),
                                          ToDouble(number(Field::stepe)));
  DrawFrame(plain.dr);

  EXPECT_EQ(completed, !c.fails);
  EXPECT_EQ(Messages().size(), c.fails ? 1U : 0U);
  EXPECT_EQ(unit.PlotX, plain.PlotX);
  EXPECT_EQ(unit.PlotValue, plain.PlotValue);
  int differing = 0;
  for (int y = 0; y < Canvas::Height; ++y) {
    for (int x = 0; x < Canvas::Width; ++x)
      differing += unit.dr.Pixel(x, y) != plain.dr.Pixel(x, y);
  }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(CountColour(unit.dr, clRed), 100);
}

INSTANTIATE_TEST_SUITE_P(
    Threads, LongCurveTest,
    ::testing::Values(
        LongCurveCase{"smooth_pixels", "sin(x)+cos(x)", "-10", "10", "0,001", 1, false},
        LongCurveCase{"smooth_segments", "sin(x)+cos(x)", "-10", "10", "0,001", 0, false},
        // Half the points do not evaluate: the line breaks and starts again.
        LongCurveCase{"gaps_segments", "ln(x)*3", "-10", "10", "0,003", 0, false},
        LongCurveCase{"single_gap_segments", "1/(x-3)", "-250", "250", "0,125", 0, false},
        // lg(0) raises after two thousand points, past several threads' shares.
        LongCurveCase{"raises_midway_segments", "lg(x*x)", "-250", "250", "0,125", 0, true},
        LongCurveCase{"raises_midway_pixels", "lg(x*x)", "-250", "250", "0,125", 1, true},
        // The pixels stop fitting in 64 bits from about x = 3,8 on.
        LongCurveCase{"mapping_fails_segments", "x^30", "0", "10", "0,001", 0, true},
        // More points than one batch of work.
        LongCurveCase{"several_batches_segments", "sin(x*10)*4", "-10", "10", "0,0001", 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace tracelon

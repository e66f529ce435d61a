#include "roots/ConvergenceChart.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <cmath>
#include <vector>

#include "ChartPixels.h"
#include "RootSearchFakes.h"
#include "SeparatorScope.h"
#include "roots/RootSearch.h"

namespace tracelon {
namespace {

using Method = ConvergenceChart::Method;
using Quantity = ConvergenceChart::Quantity;

const QSize ChartSize(640, 320);

using testing::AnyNear;
using testing::PixelOf;

// The worked example: x*x = 2 with the design values, its second bracket.
class ConvergenceChartTest : public ::testing::Test {
 protected:
  const BracketTrace& WorkedExample() {
    DrawAxes(unit, -10, -5, 10, 5);
    unit.Plotted = 1;
    main.fields[Field::fni] = "x*x";
    main.fields[Field::fni1] = "2";
    search.Run(unit, main, cor);
    return search.Traces().at(1);
  }

  SeparatorScope separator_{','};
  PlotUnit unit;
  testing::FakeMain main;
  testing::FakeCor cor;
  RootSearch search;
};

// Six halvings from 0,05, the width 7,8125E-4 they leave as a seventh point,
// and nine chord steps whose |F(c)| falls to 1E-14 and whose last bracket is
// 3,491E-15 wide: the scale runs from 10^-15 to 10^-1, the steps 1 ... 9 in
// equal slots, each halving one equal step down.
TEST_F(ConvergenceChartTest, PointsOfTheWorkedExampleLieOnTheLogarithmicScale) {
  const BracketTrace& trace = WorkedExample();
  ASSERT_EQ(trace.bisection.steps.size(), 6u);
  ASSERT_EQ(trace.chords.steps.size(), 9u);
  const ConvergenceChart chart(trace, 0.001L, ChartSize, QGuiApplication::font());
  EXPECT_EQ(chart.LowDecade(), -15);
  EXPECT_EQ(chart.HighDecade(), -1);
  EXPECT_EQ(chart.StepCount(), 9);
  const QRectF area = chart.Area();
  ASSERT_GT(area.width(), 400);
  ASSERT_GT(area.height(), 200);
  EXPECT_TRUE(QRectF(QPointF(0, 0), QSizeF(ChartSize)).contains(area));

  // Powers of ten at equal distances: 10^-1 on the top edge, 10^-15 on the
  // bottom one.
  EXPECT_NEAR(chart.Row(0.1L), area.top(), 1e-9);
  EXPECT_NEAR(chart.Row(1e-15L), area.bottom(), 1e-9);
  EXPECT_NEAR(chart.Row(1e-8L), area.top() + area.height() / 2, 1e-9);

  const ConvergenceChart::Pieces& widths = chart.Line(Method::Bisection, Quantity::Width);
  ASSERT_EQ(widths.size(), 1u) << "one unbroken line";
  ASSERT_EQ(widths[0].size(), 7u);
  const double slot = area.width() / 9;
  const double halving = std::log10(2.0) / 14 * area.height();
  const QImage image = chart.Image();
  ASSERT_EQ(image.size(), ChartSize);
  // The final width lies below the epsilon line, as the text says it is.
  EXPECT_GT(widths[0][6].at.y(), chart.EpsilonRow());
  for (size_t i = 0; i < 7; ++i) {
    const ConvergenceChart::Point& point = widths[0][i];
    EXPECT_EQ(point.k, static_cast<int>(i) + 1);
    EXPECT_FALSE(point.zero);
    EXPECT_NEAR(point.at.x(), area.left() + (i + 0.5) * slot, 1e-9) << "step " << i + 1;
    // 0,05 lies log10(2) below 0,1, and every halving log10(2) lower.
    EXPECT_NEAR(point.at.y(), area.top() + (i + 1) * halving, 1e-6) << "step " << i + 1;
    // A filled round marker: its middle is the bisection's colour.
    EXPECT_EQ(image.pixelColor(PixelOf(point.at)), ConvergenceChart::BisectionColour)
        << "step " << i + 1;
  }

  const ConvergenceChart::Pieces& residuals = chart.Line(Method::Chords, Quantity::Residual);
  ASSERT_EQ(residuals.size(), 1u);
  ASSERT_EQ(residuals[0].size(), 9u) << "F at the last chord point is known too";
  for (const ConvergenceChart::Point& point : residuals[0]) {
    const IterationStep& step = trace.chords.steps[static_cast<size_t>(point.k - 1)];
    const double decades = -1 - std::log10(std::fabs(static_cast<double>(step.fc)));
    EXPECT_NEAR(point.at.y(), area.top() + decades / 14 * area.height(), 1e-6) << point.k;
    // A hollow square: its outline, 3,5 pixels from the middle, is orange.
    EXPECT_TRUE(AnyNear(image, point.at + QPointF(3.5, 0), 1, ConvergenceChart::ChordColour))
        << point.k;
  }
  // Step 1 of the chords has its bracket width on 0,05 too, under the
  // bisection's marker; step 9 its width of 3,491E-15 near the bottom.
  const ConvergenceChart::Pieces& chordWidths = chart.Line(Method::Chords, Quantity::Width);
  ASSERT_EQ(chordWidths.size(), 1u);
  EXPECT_EQ(chordWidths[0][0].at, widths[0][0].at);
  EXPECT_EQ(image.pixelColor(PixelOf(chordWidths[0][8].at)), ConvergenceChart::ChordColour);
}

// A chord point of |F(c)| = 1E-14, the least value, lies on the bottom edge of
// the area: its hollow square is drawn whole, clear of the frame below it,
// at the size of the iteration window's chart; the scale is named above its
// labels.
TEST(ConvergenceChart, PointOnTheBottomEdgeIsDrawnWholeAboveTheFrame) {
  BracketTrace trace;
  const Extended residuals[] = {1e-3L, 1e-8L, 1e-14L};
  for (int k = 1; k <= 3; ++k) {
    IterationStep step;
    step.k = k;
    step.width = 0.05L;
    step.fc = residuals[k - 1];
    step.fcKnown = true;
    trace.chords.steps.push_back(step);
  }
  const ConvergenceChart chart(trace, 0.001L, QSize(792, 208), QGuiApplication::font());
  ASSERT_EQ(chart.LowDecade(), -14);
  const ConvergenceChart::Point lowest = chart.Line(Method::Chords, Quantity::Residual)[0].back();
  EXPECT_NEAR(lowest.at.y(), chart.Area().bottom(), 1e-6);
  const QImage image = chart.Image();
  const QPoint at = PixelOf(lowest.at);
  // The square's lower side, 3,5 pixels below its middle, in the chords' colour.
  EXPECT_TRUE(AnyNear(image, lowest.at + QPointF(0, 3.5), 0, ConvergenceChart::ChordColour));
  // Below it the ground, then the frame, right of the point where no line runs.
  int frame = -1;
  for (int y = at.y() + 1; y < image.height() && frame < 0; ++y) {
    if (image.pixelColor(at.x() + 8, y).value() < 100) frame = y;
  }
  ASSERT_GT(frame, 0);
  EXPECT_GE(frame, at.y() + 6) << "the marker clear of the frame";
  EXPECT_EQ(image.pixelColor(at.x(), frame - 1), ConvergenceChart::Background);

  EXPECT_EQ(chart.ScaleName(), QStringLiteral("b − a, |F(c)|"));
  const QRectF name = chart.ScaleNamePlace();
  EXPECT_LT(name.bottom(), chart.Area().top());
  int dark = 0;
  for (int x = static_cast<int>(name.left()); x < static_cast<int>(name.right()); ++x) {
    for (int y = static_cast<int>(name.top()); y < static_cast<int>(name.bottom()); ++y) {
      dark += image.pixelColor(x, y).value() < 100 ? 1 : 0;
    }
  }
  EXPECT_GT(dark, 20);
}

// The tolerance 0,001 is a dashed line across the area, three decades below
// the top edge, with "epsilon" written after its end.
TEST_F(ConvergenceChartTest, EpsilonIsADashedLineAcrossTheArea) {
  const ConvergenceChart chart(WorkedExample(), 0.001L, ChartSize, QGuiApplication::font());
  const QRectF area = chart.Area();
  const int row = chart.EpsilonRow();
  EXPECT_NEAR(row, area.top() + 2.0 / 14 * area.height(), 1.0);
  const QImage image = chart.Image();
  int dashes = 0;
  int dashPixels = 0;
  bool inDash = false;
  const int left = static_cast<int>(area.left()) + 2;
  const int right = static_cast<int>(area.right()) - 2;
  for (int x = left; x < right; ++x) {
    const bool dash = image.pixelColor(x, row) == ConvergenceChart::EpsilonColour;
    if (dash && !inDash) ++dashes;
    dashPixels += dash ? 1 : 0;
    inDash = dash;
  }
  EXPECT_GT(dashes, (right - left) / 20) << "a dash every 10 pixels";
  EXPECT_GT(dashPixels, (right - left) * 4 / 10);
  EXPECT_LT(dashPixels, (right - left) * 7 / 10) << "gaps between the dashes";
  EXPECT_NE(image.pixelColor(left, row - 3), ConvergenceChart::EpsilonColour);
  // Its label, right of the area and level with it.
  bool label = false;
  for (int x = static_cast<int>(area.right()) + 3; x < image.width(); ++x) {
    for (int y = row - 6; y <= row + 6; ++y) label = label || image.pixelColor(x, y).value() < 100;
  }
  EXPECT_TRUE(label);

  // No tolerance, no line.
  const ConvergenceChart without(WorkedExample(), 0, ChartSize, QGuiApplication::font());
  EXPECT_EQ(without.EpsilonRow(), -1);
  const QImage plain = without.Image();
  int dark = 0;
  for (int x = left; x < right; ++x) {
    dark += plain.pixelColor(x, row) == ConvergenceChart::EpsilonColour ? 1 : 0;
  }
  EXPECT_LT(dark, 10);
}

// Bisection steps whose F(c) could not be evaluated at step 3 and is exactly
// 0 at step 5: the |F(c)| line breaks at 3, and its last point lies on the
// bottom edge under a marker of its own.
BracketTrace BrokenTrace(Extended third) {
  BracketTrace trace;
  const Extended residuals[] = {1e-3L, 1e-4L, third, 1e-6L, 0};
  for (int k = 1; k <= 5; ++k) {
    IterationStep step;
    step.k = k;
    step.width = std::ldexp(1.0L, -k);
    step.fc = residuals[k - 1];
    step.fcKnown = true;
    trace.bisection.steps.push_back(step);
  }
  return trace;
}

TEST(ConvergenceChart, UnevaluableValueBreaksTheLineAndAnExactZeroSitsOnTheBottomEdge) {
  const ConvergenceChart chart(BrokenTrace(NAN), 0, ChartSize, QGuiApplication::font());
  const QRectF area = chart.Area();
  const ConvergenceChart::Pieces& line = chart.Line(Method::Bisection, Quantity::Residual);
  ASSERT_EQ(line.size(), 2u);
  ASSERT_EQ(line[0].size(), 2u);
  ASSERT_EQ(line[1].size(), 2u);
  EXPECT_EQ(line[0][1].k, 2);
  EXPECT_EQ(line[1][0].k, 4);
  const ConvergenceChart::Point& zero = line[1][1];
  EXPECT_EQ(zero.k, 5);
  EXPECT_TRUE(zero.zero);
  EXPECT_EQ(zero.at.y(), area.bottom());
  EXPECT_EQ(chart.LowDecade(), -6) << "the zero does not widen the scale";
  EXPECT_TRUE(chart.Line(Method::Chords, Quantity::Width).empty());

  const QImage image = chart.Image();
  // The triangle points down to the bottom edge, filled in the method's colour.
  EXPECT_EQ(image.pixelColor(PixelOf(zero.at - QPointF(0, 5))), ConvergenceChart::BisectionColour);
  // Nothing between steps 2 and 4 where the dotted line would run...
  const QPointF gap = line[0][1].at * 0.75 + line[1][0].at * 0.25;
  EXPECT_FALSE(AnyNear(image, gap, 2, ConvergenceChart::BisectionColour));

  // ... where a value at step 3 (on the straight way from 2 to 4) joins them.
  const ConvergenceChart whole(BrokenTrace(1e-5L), 0, ChartSize, QGuiApplication::font());
  ASSERT_EQ(whole.Line(Method::Bisection, Quantity::Residual).size(), 1u);
  EXPECT_EQ(whole.Area(), area);
  EXPECT_TRUE(AnyNear(whole.Image(), gap, 2, ConvergenceChart::BisectionColour));
}

// A chord step whose F(c) the method did not reach breaks the line as well;
// the scale labels its powers of ten left of the area.
TEST(ConvergenceChart, UnknownValueBreaksTheLineAndPowersOfTenAreLabelled) {
  BracketTrace trace = BrokenTrace(1e-5L);
  trace.chords = trace.bisection;
  trace.chords.steps[1].fcKnown = false;
  const ConvergenceChart chart(trace, 1e-4L, ChartSize, QGuiApplication::font());
  EXPECT_EQ(chart.Line(Method::Chords, Quantity::Residual).size(), 2u);
  ASSERT_FALSE(chart.LabelledDecades().empty());
  EXPECT_EQ(chart.LabelledDecades().front(), chart.LowDecade());
  const QImage image = chart.Image();
  const QRectF area = chart.Area();
  for (int decade : chart.LabelledDecades()) {
    const int row = static_cast<int>(chart.Row(std::pow(10.0L, decade)));
    int dark = 0;
    for (int x = 0; x < static_cast<int>(area.left()) - 5; ++x) {
      for (int y = row - 5; y <= row + 5; ++y) dark += image.pixelColor(x, y).value() < 128 ? 1 : 0;
    }
    EXPECT_GT(dark, 5) << "10^" << decade;
  }
}

// One halving of width 1 onto an exact zero, with epsilon 1: 1 is the only
// positive value, and the scale still spans a decade, from 10^0 on the
// bottom edge to 10^1, with every point and the epsilon line inside it.
TEST(ConvergenceChart, OnlyPositiveValueOneStillGetsADecade) {
  BracketTrace trace;
  IterationStep step;
  step.k = 1;
  step.width = 1;
  step.fc = 0;
  step.fcKnown = true;
  trace.bisection.steps.push_back(step);
  const ConvergenceChart chart(trace, 1, ChartSize, QGuiApplication::font());
  EXPECT_EQ(chart.LowDecade(), 0);
  EXPECT_EQ(chart.HighDecade(), 1);
  const QRectF area = chart.Area();
  EXPECT_EQ(chart.Row(1), area.bottom());
  EXPECT_EQ(chart.Row(10), area.top());
  EXPECT_GE(chart.EpsilonRow(), static_cast<int>(area.top()));
  EXPECT_LE(chart.EpsilonRow(), static_cast<int>(std::ceil(area.bottom())));
  for (Quantity quantity : {Quantity::Width, Quantity::Residual}) {
    const ConvergenceChart::Pieces& line = chart.Line(Method::Bisection, quantity);
    ASSERT_EQ(line.size(), 1u);
    ASSERT_EQ(line[0].size(), 1u);
    EXPECT_EQ(line[0][0].at, QPointF(chart.Column(1), area.bottom()));
  }
  EXPECT_TRUE(chart.Line(Method::Bisection, Quantity::Residual)[0][0].zero);
  const QImage image = chart.Image();
  EXPECT_EQ(image.pixelColor(PixelOf(chart.Line(Method::Bisection, Quantity::Width)[0][0].at)),
            ConvergenceChart::BisectionColour);
}

// Neither method took a step: the chart is drawn all the same, without lines.
// Values across the whole extended range, and sizes too small for a chart,
// are drawn too, the labels no closer than a line of text.
TEST(ConvergenceChart, BracketWithoutStepsExtremeValuesAndTinySizes) {
  BracketTrace extreme = BrokenTrace(1e-4900L);
  extreme.bisection.steps[0].fc = 1e4000L;
  const ConvergenceChart wide(extreme, 0.001L, ChartSize, QGuiApplication::font());
  EXPECT_EQ(wide.LowDecade(), -4900);
  EXPECT_EQ(wide.HighDecade(), 4000);
  EXPECT_GE(wide.LabelledDecades().size(), 2u);
  EXPECT_LE(wide.LabelledDecades().size(), static_cast<size_t>(wide.Area().height() / 10));
  EXPECT_FALSE(wide.Image().isNull());

  const ConvergenceChart empty(BracketTrace{}, 0.001L, ChartSize, QGuiApplication::font());
  EXPECT_TRUE(empty.Line(Method::Bisection, Quantity::Width).empty());
  EXPECT_EQ(empty.Image().size(), ChartSize);
  for (const QSize& size : {QSize(1, 1), QSize(0, 0), QSize(40, 20)}) {
    const ConvergenceChart tiny(BrokenTrace(NAN), 0.001L, size, QGuiApplication::font());
    EXPECT_FALSE(tiny.Image().isNull());
  }
}

}  // namespace
}  // namespace tracelon

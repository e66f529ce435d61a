#include "roots/lab/LabCharts.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <cmath>

#include "ChartPixels.h"
#include "SeparatorScope.h"
#include "roots/RootSearch.h"

namespace tracelon {
namespace {

using testing::AnyNear;
using testing::PixelOf;

// The worked example of the lab: x² − 2 on [1,4; 1,45], all methods, and
// simple iteration of cos x on [0; 1].
class LabChartsTest : public ::testing::Test {
 protected:
  LabResult Run(const char* f, const char* a, const char* b, const char* epsilon,
                std::vector<LabMethod> methods, const char* phi = "") {
    search_.SetFormulas(f, "0");
    LabTexts texts;
    texts.a = a;
    texts.b = b;
    texts.epsilon = epsilon;
    texts.methods = std::move(methods);
    texts.phi = phi;
    LabSettings settings;
    EXPECT_FALSE(ReadLabSettings(texts, settings));
    WorkBudget budget;
    return RunMethodLab(search_, settings, budget);
  }
  LabResult All() {
    return Run("x*x-2", "1,4", "1,45", "1E-12", {LabMethods.begin(), LabMethods.end()});
  }

  SeparatorScope separator_{','};
  RootSearch search_;
  const QSize size_{800, 420};
};

// Every method's errors |x_k − x*| as its own line in its colour, the steps
// from 0 (Newton's start) on, the scale named.
TEST_F(LabChartsTest, ConvergenceChartDrawsTheErrorsOfEveryMethod) {
  const LabResult result = All();
  const ConvergenceChart chart = LabConvergenceChart(result, size_, QGuiApplication::font());
  ASSERT_EQ(chart.SeriesCount(), LabMethods.size());
  EXPECT_EQ(chart.FirstStep(), 0);
  EXPECT_EQ(chart.ScaleName(), QStringLiteral("|x − x*|"));
  const QImage image = chart.Image();
  const LabMethodResult& newton = result.methods[static_cast<std::size_t>(LabMethod::Newton)];
  const ConvergenceChart::Pieces& line = chart.Line(static_cast<std::size_t>(LabMethod::Newton));
  ASSERT_FALSE(line.empty());
  std::size_t drawn = 0;
  for (const auto& piece : line) drawn += piece.size();
  std::size_t errors = 0;
  for (const LabStep& step : newton.steps) errors += step.error ? 1 : 0;
  EXPECT_EQ(drawn, errors);
  for (const ConvergenceChart::Point& point : line.front()) {
    const LabStep& step = newton.steps[static_cast<std::size_t>(point.k)];
    EXPECT_NEAR(point.at.x(), chart.Column(step.k), 1e-9);
    if (!point.zero) {
      EXPECT_NEAR(point.at.y(), chart.Row(*step.error), 1e-6);
      EXPECT_TRUE(AnyNear(image, point.at, 1, LabStyle(LabMethod::Newton).colour)) << point.k;
    }
  }
}

// The pairs (e_n, e_{n+1}) of each method at their places on one square of
// decades; Newton's, falling twice as many decades as they start from, lie
// on a line twice as steep as the diagonal.
TEST_F(LabChartsTest, OrderChartPlacesThePairsOnSquareDecades) {
  EXPECT_EQ(OrderChart(All(), size_, QGuiApplication::font()).Lines().size(), LabMethods.size());
  const LabResult result =
      Run("x*x-2", "1,4", "1,45", "1E-12", {LabMethod::Newton, LabMethod::Bisection});
  const OrderChart chart(result, size_, QGuiApplication::font());
  EXPECT_NEAR(chart.Area().width(), chart.Area().height(), 1e-9);
  ASSERT_EQ(chart.Lines().size(), 2u);
  const QImage image = chart.Image();
  const OrderChart::Line& newton = chart.Lines()[0];
  ASSERT_EQ(newton.method, LabMethod::Newton);
  ASSERT_GE(newton.pairs.size(), 2u);
  const QPointF first = chart.At(newton.pairs.front()[0], newton.pairs.front()[1]);
  const QPointF last = chart.At(newton.pairs.back()[0], newton.pairs.back()[1]);
  const double slope = (first.y() - last.y()) / (first.x() - last.x());
  EXPECT_NEAR(-slope, static_cast<double>(*newton.p), 0.05) << "pixels fall as p decades";
  for (const auto& pair : newton.pairs) {
    EXPECT_TRUE(AnyNear(image, chart.At(pair[0], pair[1]), 1, LabStyle(LabMethod::Newton).colour));
  }
  // 10^low and 10^high are the square's corners.
  const Extended low = std::pow(10.0L, chart.LowDecade());
  const Extended high = std::pow(10.0L, chart.HighDecade());
  EXPECT_NEAR(chart.At(low, low).x(), chart.Area().left(), 1e-6);
  EXPECT_NEAR(chart.At(high, high).y(), chart.Area().top(), 1e-6);
}

// Newton's construction: step 1 draws the tangent from (x0, F(x0)) down to
// (x1, 0), and nothing of step 2 yet; step 2 adds the next tangent.
TEST_F(LabChartsTest, ConstructionDrawsTheTangentsStepByStep) {
  const LabResult result = Run("x*x-2", "1", "2", "0,001", {LabMethod::Newton});
  const LabMethodResult& newton = result.methods[0];
  ASSERT_GE(newton.steps.size(), 3u);
  EXPECT_EQ(ConstructionChart::Steps(newton), static_cast<int>(newton.steps.size()));
  const QColor colour = LabStyle(LabMethod::Newton).colour;
  const auto halfway = [&](const ConstructionChart& chart, int k) {
    const LabStep& from = newton.steps[static_cast<std::size_t>(k)];
    const LabStep& to = newton.steps[static_cast<std::size_t>(k + 1)];
    return (chart.At(from.x, *from.f) + chart.At(to.x, 0)) / 2;
  };
  const ConstructionChart one(result, LabMethod::Newton, 1, size_, QGuiApplication::font());
  EXPECT_FALSE(one.Cobweb());
  const QImage first = one.Image();
  EXPECT_TRUE(AnyNear(first, halfway(one, 0), 1, colour));
  EXPECT_FALSE(AnyNear(first, halfway(one, 1), 1, colour));
  const ConstructionChart two(result, LabMethod::Newton, 2, size_, QGuiApplication::font());
  EXPECT_TRUE(AnyNear(two.Image(), halfway(two, 1), 1, colour));
  // x from the bracket's ends and a little beyond, F over the bracket.
  EXPECT_LT(one.XFrom(), 1);
  EXPECT_GT(one.XTo(), 2);
  EXPECT_LT(one.YLow(), -1);
  EXPECT_GT(one.YHigh(), 2);
}

// Simple iteration of φ = cos x on [0; 1]: the cobweb runs up from the
// diagonal at x0 to the curve, then across to the diagonal.
TEST_F(LabChartsTest, CobwebOfSimpleIteration) {
  const LabResult result = Run("x-cos(x)", "0", "1", "0,001", {LabMethod::Iteration}, "cos(x)");
  const LabMethodResult& iteration = result.methods[0];
  ASSERT_GE(iteration.steps.size(), 2u);
  const ConstructionChart chart(result, LabMethod::Iteration, 1, size_, QGuiApplication::font());
  EXPECT_TRUE(chart.Cobweb());
  EXPECT_EQ(chart.YLow(), chart.XFrom());
  EXPECT_EQ(chart.YHigh(), chart.XTo());
  const LabStep& start = iteration.steps[0];
  const QImage image = chart.Image();
  const QColor colour = LabStyle(LabMethod::Iteration).colour;
  const QPointF up = (chart.At(start.x, start.x) + chart.At(start.x, *start.phi)) / 2;
  const QPointF across = (chart.At(start.x, *start.phi) + chart.At(*start.phi, *start.phi)) / 2;
  EXPECT_TRUE(AnyNear(image, up, 1, colour));
  EXPECT_TRUE(AnyNear(image, across, 1, colour));
  EXPECT_EQ(PixelOf(chart.At(0.5L, 0.5L)), PixelOf((chart.At(0, 0) + chart.At(1, 1)) / 2))
      << "the diagonal y = x";
}

}  // namespace
}  // namespace tracelon

// The method lab's pictures, painted with QPainter into pictures of the size
// asked for, in the font given, as the convergence chart of the search is:
// - the convergence chart of every method, its error |x_k − x*| step by step
//   against the reference root (ConvergenceChart);
// - the chart of log e_{n+1} against log e_n, whose slope is the order p:
//   the pairs each method's estimate was taken from, with the line of slope
//   p through them and the diagonal of p = 1;
// - the construction of one method step by step over the graph of F on the
//   bracket: the midpoints, chords, tangents or secants of the steps shown,
//   and for simple iteration the cobweb of y = φ(x) against y = x.
// Every method has its colour and marker (LabStyle) in all three.
#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "roots/ConvergenceChart.h"
#include "roots/lab/MethodLab.h"

class QImage;
class QPainter;

namespace tracelon {

struct LabMethodStyle {
  QColor colour;
  ConvergenceChart::Marker marker;
};
const LabMethodStyle& LabStyle(LabMethod method);

// The title line of the lab's saved pictures: "x*x-2=0, отрезок [1,4; 1,45]".
std::string LabChartTitle(const std::string& equation, const LabResult& result, int digits);

ConvergenceChart LabConvergenceChart(const LabResult& result, const QSize& size, const QFont& font,
                                     const std::string& title = {});

class OrderChart {
 public:
  OrderChart(const LabResult& result, const QSize& size, const QFont& font,
             const std::string& title = {});

  void Paint(QPainter& painter) const;
  QImage Image() const;
  QSize size() const { return size_; }
  // The square of decades both scales share: 10^LowDecade() ... 10^HighDecade().
  QRectF Area() const { return area_; }
  int LowDecade() const { return lowDecade_; }
  int HighDecade() const { return highDecade_; }
  // The place of the pair (e_n, e_{n+1}).
  QPointF At(Extended from, Extended to) const;
  // The methods drawn, in their order, each with its pairs.
  struct Line {
    LabMethod method;
    std::vector<std::array<Extended, 2>> pairs;
    std::optional<Extended> p;
  };
  const std::vector<Line>& Lines() const { return lines_; }

 private:
  void PaintScale(QPainter& painter) const;
  void PaintLegend(QPainter& painter) const;

  QSize size_;
  QFont font_;
  QFont smallFont_;
  QString title_;
  QRectF area_;
  double legendTop_ = 0;
  double legendLeft_ = 0;
  int lowDecade_ = -16;
  int highDecade_ = 0;
  int labelStep_ = 1;
  std::vector<Line> lines_;
};

class ConstructionChart {
 public:
  // The construction of `method` up to its row `shown` (from 1; at most its
  // number of rows).
  ConstructionChart(const LabResult& result, LabMethod method, int shown, const QSize& size,
                    const QFont& font, const std::string& title = {});
  // How many steps the construction of a method has: its rows.
  static int Steps(const LabMethodResult& method);

  void Paint(QPainter& painter) const;
  QImage Image() const;
  QSize size() const { return size_; }
  QRectF Area() const { return area_; }
  // The place of the point (x, y) of the plane.
  QPointF At(Extended x, Extended y) const;
  // The range shown: x from..to, y low..high.
  Extended XFrom() const { return xFrom_; }
  Extended XTo() const { return xTo_; }
  Extended YLow() const { return yLow_; }
  Extended YHigh() const { return yHigh_; }
  bool Cobweb() const { return cobweb_; }

 private:
  void PaintAxes(QPainter& painter) const;
  void PaintCurve(QPainter& painter, const std::vector<std::array<Extended, 2>>& points,
                  const QColor& colour) const;
  void PaintSteps(QPainter& painter) const;
  void PaintCobweb(QPainter& painter) const;
  void Segment(QPainter& painter, Extended x1, Extended y1, Extended x2, Extended y2) const;

  LabCurve curve_;
  LabMethodResult method_;
  Extended a_ = 0;
  Extended b_ = 1;
  int shown_ = 1;
  QSize size_;
  QFont font_;
  QString title_;
  QString caption_;  // the step shown, under the title
  QRectF area_;
  Extended xFrom_ = 0;
  Extended xTo_ = 1;
  Extended yLow_ = -1;
  Extended yHigh_ = 1;
  bool cobweb_ = false;
};

}  // namespace tracelon

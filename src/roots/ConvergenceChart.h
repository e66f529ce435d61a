// The convergence chart of one bracket: the step number k along the bottom
// and, on a logarithmic scale up the side with its powers of ten labelled,
// the bracket width b - a and |F(c)| of every step of both methods; the
// bisection in dark blue with round markers, the chords in orange with
// square ones, b - a as a solid line through filled markers and |F(c)| as a
// dotted one through hollow markers, each named in the legend ("Метод
// деления", "Метод хорд"). The tolerance is a dashed horizontal line labelled
// "epsilon". A step where F(c) is exactly 0 has its point on the bottom edge,
// marked by a triangle; a value that could not be evaluated breaks the line.
// Drawn with QPainter, antialiased, in the font given; the iteration window
// and `tracelon roots --chart` draw the same chart.
#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>
#include <array>
#include <string>
#include <vector>

#include "numeric/NumericText.h"
#include "roots/RootTrace.h"

class QFontMetricsF;
class QImage;
class QPainter;

namespace tracelon {

class ConvergenceChart {
 public:
  enum class Method { Bisection, Chords };
  enum class Quantity { Width, Residual };  // b - a and |F(c)|

  // One point of a line: step k at its place in the chart's pixels. `zero`
  // marks F(c) = 0, whose point lies on the bottom edge of the area.
  struct Point {
    int k = 0;
    QPointF at;
    bool zero = false;
  };
  // A line as drawn: unbroken pieces, a break between two pieces.
  using Pieces = std::vector<std::vector<Point>>;

  static inline const QColor BisectionColour{0x1f, 0x3a, 0x93};  // dark blue
  static inline const QColor ChordColour{0xe6, 0x61, 0x00};      // orange
  static inline const QColor EpsilonColour{0x30, 0x30, 0x30};    // dark grey
  static inline const QColor Background{Qt::white};

  // The chart of `trace` in a picture of `size` pixels. An epsilon that is
  // not a positive number draws no epsilon line. `title`, when given, stands
  // above the legend.
  ConvergenceChart(const BracketTrace& trace, Extended epsilon, const QSize& size,
                   const QFont& font, const std::string& title = {});

  // Draws the whole chart, its ground included, from (0, 0) to size().
  void Paint(QPainter& painter) const;
  // The chart on its white ground, as shown and saved.
  QImage Image() const;

  QSize size() const { return size_; }
  // Where the points lie: the top edge is 10^HighDecade(), the bottom edge
  // 10^LowDecade() and the row of F(c) = 0.
  QRectF Area() const { return area_; }
  int LowDecade() const { return lowDecade_; }
  int HighDecade() const { return highDecade_; }
  // The row of a positive value on the logarithmic scale, and the column of
  // step k (steps 1 ... StepCount() in equal slots across the area).
  double Row(Extended value) const;
  double Column(int k) const;
  int StepCount() const { return stepCount_; }
  // The row of pixels the epsilon line is drawn in, -1 for none.
  int EpsilonRow() const { return epsilonRow_; }
  // The decades whose powers of ten carry a label.
  const std::vector<int>& LabelledDecades() const { return labelledDecades_; }

  const Pieces& Line(Method method, Quantity quantity) const;

 private:
  // What the sample of a legend entry shows.
  enum class Sample { Bisection, Chords, WidthLine, ResidualLine, Zero };
  struct LegendItem {
    QString text;
    Sample sample;
    QRectF place;  // sample and text
  };

  void Build(const BracketTrace& trace, Extended epsilon);
  void Layout();
  double PlaceLegend(const QFontMetricsF& metrics, double top);
  void PaintScale(QPainter& painter) const;
  void PaintEpsilon(QPainter& painter) const;
  void PaintLines(QPainter& painter) const;
  void PaintLegend(QPainter& painter) const;
  void PaintPowerOfTen(QPainter& painter, int decade, double right, double row) const;
  double PowerOfTenWidth(int decade) const;
  // The row of 10^decade, exact where Row would go through a logarithm.
  double DecadeRow(int decade) const;

  QSize size_;
  QFont font_;
  QFont smallFont_;  // the exponents of the powers of ten
  QString title_;
  QString message_;  // in the area when neither method took a step
  QRectF area_;
  int lowDecade_ = -3;
  int highDecade_ = 0;
  int stepCount_ = 1;
  int kLabelStep_ = 1;
  int gridStep_ = 1;  // decades from one grid line to the next
  Extended epsilon_ = 0;
  int epsilonRow_ = -1;
  bool markers_ = true;  // where the steps are too close, the lines alone
  std::vector<int> labelledDecades_;
  std::vector<LegendItem> legend_;
  // The values of each line step by step, known or not, and the lines made
  // of them once the area is laid out; in the order of LineIndex.
  struct Value {
    int k;
    Extended value;
    bool usable;  // known and finite; zero is usable, on the bottom edge
  };
  std::array<std::vector<Value>, 4> values_;
  std::array<Pieces, 4> lines_;
};

}  // namespace tracelon

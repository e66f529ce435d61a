// The convergence chart: the step number k along the bottom and, on a
// logarithmic scale up the side with its powers of ten labelled and the
// quantity named above it, lines of values step by step, each in its colour
// with its marker, named in the legend above. The tolerance is a dashed
// horizontal line labelled "epsilon". A value exactly 0 has its point on the
// bottom edge, marked by a triangle pointing down; a value that could not be
// evaluated breaks the line. The frame stands a marker's room above and below
// the area of the points, so that a point on the area's edge is drawn whole,
// clear of it. Drawn with QPainter, antialiased, in the font given.
//
// The chart of one bracket of the search (the iteration window, `tracelon
// roots --chart`): the bracket width b - a and |F(c)| of every step of both
// methods; the bisection in dark blue with round markers, the chords in
// orange with square ones, b - a as a solid line through filled markers and
// |F(c)| as a dotted one through hollow markers ("Метод деления", "Метод
// хорд", "b − a", "|F(c)|"). Bisection's b - a of a step is the width it
// started from; the width it ended with follows as one point more. The method
// lab draws its methods' errors the same way (lab/LabCharts.h).
#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>
#include <array>
#include <cstddef>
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
  enum class Marker { Circle, Square, Diamond, Triangle, Cross, Plus, Hexagon, Star };

  // A value of a line at step k; usable: known and finite (zero included).
  struct Value {
    int k = 0;
    Extended value = 0;
    bool usable = false;
  };
  struct Series {
    QColor colour;
    Marker marker = Marker::Circle;
    bool dotted = false;  // a dotted line through hollow markers
    std::vector<Value> values;
  };
  // An entry of the legend: the line and marker of a series, or a marker
  // alone, or the triangle of a value 0.
  struct LegendEntry {
    QString text;
    QColor colour;
    Marker marker = Marker::Circle;
    bool dotted = false;
    bool line = true;
    bool zero = false;
  };

  // One point of a line: step k at its place in the chart's pixels. `zero`
  // marks a value 0, whose point lies on the bottom edge of the area.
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

  // The chart of the search's `trace` in a picture of `size` pixels. An
  // epsilon that is not a positive number draws no epsilon line. `title`,
  // when given, stands above the legend.
  ConvergenceChart(const BracketTrace& trace, Extended epsilon, const QSize& size,
                   const QFont& font, const std::string& title = {});
  // A chart of lines of one's own; `scaleName` names the scale ("|x − x*|").
  ConvergenceChart(std::vector<Series> series, std::vector<LegendEntry> legend, Extended epsilon,
                   const QSize& size, const QFont& font, const std::string& title,
                   const std::string& scaleName);

  // Draws the whole chart, its ground included, from (0, 0) to size().
  void Paint(QPainter& painter) const;
  // The chart on its white ground, as shown and saved.
  QImage Image() const;

  QSize size() const { return size_; }
  // Where the points lie: the top edge is 10^HighDecade(), the bottom edge
  // 10^LowDecade() and the row of a value 0.
  QRectF Area() const { return area_; }
  int LowDecade() const { return lowDecade_; }
  int HighDecade() const { return highDecade_; }
  // The row of a positive value on the logarithmic scale, and the column of
  // step k (steps FirstStep() ... StepCount() in equal slots across the
  // area; the first is 1, or 0 where a line starts from step 0).
  double Row(Extended value) const;
  double Column(int k) const;
  int FirstStep() const { return firstStep_; }
  int StepCount() const { return stepCount_; }
  // The row of pixels the epsilon line is drawn in, -1 for none.
  int EpsilonRow() const { return epsilonRow_; }
  // The decades whose powers of ten carry a label.
  const std::vector<int>& LabelledDecades() const { return labelledDecades_; }
  // The name of the scale, drawn above it, and where it is drawn.
  const QString& ScaleName() const { return scaleName_; }
  QRectF ScaleNamePlace() const { return scaleNamePlace_; }

  // The lines of a search's chart by method and quantity, and of any chart
  // by the order of its series.
  const Pieces& Line(Method method, Quantity quantity) const;
  const Pieces& Line(std::size_t series) const { return lines_.at(series); }
  std::size_t SeriesCount() const { return series_.size(); }

 private:
  void Build(Extended epsilon);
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
  QString scaleName_;
  QRectF scaleNamePlace_;
  QString message_;  // in the area when no line has a point
  QRectF area_;
  int lowDecade_ = -3;
  int highDecade_ = 0;
  int firstStep_ = 1;
  int stepCount_ = 1;
  int kLabelStep_ = 1;
  int gridStep_ = 1;  // decades from one grid line to the next
  Extended epsilon_ = 0;
  int epsilonRow_ = -1;
  bool markers_ = true;  // where the steps are too close, the lines alone
  std::vector<int> labelledDecades_;
  struct PlacedEntry {
    LegendEntry entry;
    QRectF place;  // sample and text
  };
  std::vector<LegendEntry> legendEntries_;
  std::vector<PlacedEntry> legend_;
  std::vector<Series> series_;
  std::vector<Pieces> lines_;  // the series' lines once the area is laid out
};

}  // namespace tracelon

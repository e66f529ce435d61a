#include "roots/ConvergenceChart.h"

#include "roots/ChartPainting.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace tracelon {

namespace {

using namespace chart;

const QColor SampleColour{0x40, 0x40, 0x40};  // the legend's lines of b - a and |F(c)|

// Between the area of the points and the frame above and below it.
constexpr double FramePadding = MarkerRadius + LineWidth / 2 + 2;
// Markers are left out where neighbouring steps are closer than this.
constexpr double MarkerSpacing = 8;

// The place of one curve in both values_ and lines_. Build, Layout and Line rely on the same
// numbering, so a curve's values and its points share an index.
constexpr size_t LineIndex(ConvergenceChart::Method method, ConvergenceChart::Quantity quantity) {
  return static_cast<size_t>(method) * 2 + static_cast<size_t>(quantity);
}

}  // namespace

namespace {

// The lines of the search's chart, in the order of LineIndex.
std::vector<ConvergenceChart::Series> SearchSeries(const BracketTrace& trace) {
  using Chart = ConvergenceChart;
  std::vector<Chart::Series> series(4);
  for (Chart::Method method : {Chart::Method::Bisection, Chart::Method::Chords}) {
    const MethodTrace& methodTrace =
        method == Chart::Method::Bisection ? trace.bisection : trace.chords;
    const QColor& colour =
        method == Chart::Method::Bisection ? Chart::BisectionColour : Chart::ChordColour;
    const Chart::Marker marker =
        method == Chart::Method::Bisection ? Chart::Marker::Circle : Chart::Marker::Square;
    Chart::Series& widths = series[LineIndex(method, Chart::Quantity::Width)];
    Chart::Series& residuals = series[LineIndex(method, Chart::Quantity::Residual)];
    widths = {colour, marker, false, {}};
    residuals = {colour, marker, true, {}};
    for (const IterationStep& step : methodTrace.steps) {
      widths.values.push_back({step.k, step.width, step.width > 0 && std::isfinite(step.width)});
      const Extended residual = std::fabs(step.fc);
      residuals.values.push_back({step.k, residual, step.fcKnown && std::isfinite(residual)});
    }
    // A step's b - a is the width it halved; the width the last halving left
    // comes after it, below epsilon.
    const Extended final = methodTrace.finalB - methodTrace.finalA;
    if (method == Chart::Method::Bisection && methodTrace.stop == MethodStop::Tolerance &&
        !methodTrace.steps.empty() &&
        static_cast<int64_t>(methodTrace.steps.size()) == methodTrace.stepCount && final > 0) {
      widths.values.push_back({methodTrace.steps.back().k + 1, final, std::isfinite(final)});
    }
  }
  return series;
}

std::vector<ConvergenceChart::LegendEntry> SearchLegend(
    const std::vector<ConvergenceChart::Series>& series) {
  using Chart = ConvergenceChart;
  std::vector<Chart::LegendEntry> legend = {
      {QStringLiteral("Метод деления"), Chart::BisectionColour, Chart::Marker::Circle},
      {QStringLiteral("Метод хорд"), Chart::ChordColour, Chart::Marker::Square},
      {QStringLiteral("b − a"), SampleColour, Chart::Marker::Circle},
      {QStringLiteral("|F(c)|"), SampleColour, Chart::Marker::Circle, true},
  };
  bool zero = false;
  for (const Chart::Series& line : series) {
    for (const Chart::Value& value : line.values) zero = zero || (value.usable && value.value == 0);
  }
  if (zero) {
    legend.push_back(
        {QStringLiteral("F(c) = 0"), SampleColour, Chart::Marker::Circle, false, false, true});
  }
  return legend;
}

}  // namespace

ConvergenceChart::ConvergenceChart(const BracketTrace& trace, Extended epsilon, const QSize& size,
                                   const QFont& font, const std::string& title)
    : ConvergenceChart(SearchSeries(trace), {}, epsilon, size, font, title, "b − a, |F(c)|") {}

ConvergenceChart::ConvergenceChart(std::vector<Series> series, std::vector<LegendEntry> legend,
                                   Extended epsilon, const QSize& size, const QFont& font,
                                   const std::string& title, const std::string& scaleName)
    : size_(size.expandedTo(QSize(1, 1))),
      font_(font),
      smallFont_(SmallFont(font)),
      title_(QString::fromStdString(title)),
      scaleName_(QString::fromStdString(scaleName)),
      legendEntries_(std::move(legend)),
      series_(std::move(series)) {
  if (legendEntries_.empty()) legendEntries_ = SearchLegend(series_);
  Build(epsilon);
  Layout();
}

void ConvergenceChart::Build(Extended epsilon) {
  Extended low = 0;
  Extended high = 0;
  const auto take = [&low, &high](Extended value) {
    if (!(value > 0) || !std::isfinite(value)) return;
    low = low > 0 ? std::min(low, value) : value;
    high = std::max(high, value);
  };
  stepCount_ = 1;
  firstStep_ = 1;
  bool anyValue = false;
  for (const Series& line : series_) {
    for (const Value& value : line.values) {
      stepCount_ = std::max(stepCount_, value.k);
      firstStep_ = std::min(firstStep_, std::max(value.k, 0));
      anyValue = true;
      if (value.usable) take(value.value);
    }
  }
  if (epsilon > 0 && std::isfinite(epsilon)) {
    epsilon_ = epsilon;
    take(epsilon);
  }
  if (high > 0) {
    // A power of ten read from text may lie a hair beside its logarithm.
    constexpr Extended Hair = 1e-12L;
    lowDecade_ = static_cast<int>(std::floor(std::log10(low) + Hair));
    highDecade_ = static_cast<int>(std::ceil(std::log10(high) - Hair));
    if (highDecade_ <= lowDecade_) highDecade_ = lowDecade_ + 1;
  }
  if (!anyValue) message_ = QStringLiteral("Ни один метод не сделал шага.");
}

double ConvergenceChart::PowerOfTenWidth(int decade) const {
  return chart::PowerOfTenWidth(font_, smallFont_, decade);
}

void ConvergenceChart::Layout() {
  // The text is measured as it is drawn into a picture.
  const QImage probe(1, 1, QImage::Format_RGB32);
  const QFontMetricsF metrics(font_, &probe);
  const QFontMetricsF small(smallFont_, &probe);

  double top = Margin;
  if (!title_.isEmpty()) top += metrics.height() + 2;
  top = PlaceLegend(metrics, top);
  // The name of the scale above its labels, then room for the upper half of
  // the top label and the exponent above it.
  if (!scaleName_.isEmpty()) {
    top += 4;
    scaleNamePlace_ = QRectF(Margin, top, metrics.horizontalAdvance(scaleName_), metrics.height());
    top += metrics.height();
  }
  top += std::max(Margin, metrics.height() / 2 + small.ascent() / 2);

  // The longest exponent is at one end of the scale. The frame stands a
  // marker's room above and below the area, so that no point touches it.
  const double labels = std::max(PowerOfTenWidth(lowDecade_), PowerOfTenWidth(highDecade_));
  const double left = Margin + labels + 3 + TickLength;
  const double right =
      size_.width() - Margin - metrics.horizontalAdvance(QStringLiteral("epsilon")) - 4;
  const double bottom = size_.height() - Margin - metrics.height() - TickLength - FramePadding;
  top += FramePadding;
  area_ = QRectF(left, top, std::max(1.0, right - left), std::max(1.0, bottom - top));

  // Every power of ten has its grid line and tick, unless they would run
  // together; as many have a label as leave a line of text between them.
  const double decadeHeight = area_.height() / (highDecade_ - lowDecade_);
  const int labelStep = RoundStep(1.6 * metrics.height() / decadeHeight);
  gridStep_ = decadeHeight >= 4 ? 1 : labelStep;
  labelledDecades_.clear();
  for (int decade = lowDecade_; decade <= highDecade_; ++decade) {
    if (decade % labelStep == 0 || labelStep == 1) labelledDecades_.push_back(decade);
  }

  // The step numbers: every one, or every 2nd, 5th, 10th, ... where they
  // would crowd.
  const double slot = area_.width() / (stepCount_ - firstStep_ + 1);
  const double needed = metrics.horizontalAdvance(QString::number(stepCount_)) + 8;
  kLabelStep_ = RoundStep(needed / slot);
  markers_ = slot >= MarkerSpacing;

  epsilonRow_ = -1;
  if (epsilon_ > 0) {
    epsilonRow_ = std::clamp(static_cast<int>(std::floor(Row(epsilon_))),
                             static_cast<int>(std::ceil(area_.top())),
                             static_cast<int>(std::ceil(area_.bottom())) - 1);
  }

  lines_.assign(series_.size(), {});
  for (size_t index = 0; index < series_.size(); ++index) {
    Pieces& pieces = lines_[index];
    bool broken = true;
    for (const Value& value : series_[index].values) {
      if (!value.usable) {
        broken = true;
        continue;
      }
      if (broken) pieces.emplace_back();
      broken = false;
      const bool zero = value.value == 0;
      pieces.back().push_back({value.k, QPointF(Column(value.k), Row(value.value)), zero});
    }
  }
}

double ConvergenceChart::PlaceLegend(const QFontMetricsF& metrics, double top) {
  legend_.clear();
  for (const LegendEntry& entry : legendEntries_) legend_.push_back({entry, {}});

  // Left to right, on as many rows as the width needs.
  const double rowHeight = std::max(metrics.height(), 2 * MarkerRadius + 2);
  double x = Margin;
  double y = top;
  for (PlacedEntry& item : legend_) {
    const double width = SampleWidth + 4 + metrics.horizontalAdvance(item.entry.text);
    if (x > Margin && x + width > size_.width() - Margin) {
      x = Margin;
      y += rowHeight + 2;
    }
    item.place = QRectF(x, y, width, rowHeight);
    x += width + 16;
  }
  return y + rowHeight;
}

// On a scale from 10^-3 to 10^1, the value 0.1 has the share (-1 + 3) / 4 = 0.5 and lies halfway
// up. Zero goes to the bottom edge.
double ConvergenceChart::Row(Extended value) const {
  if (!(value > 0)) return area_.bottom();
  const double share =
      static_cast<double>((std::log10(value) - lowDecade_) / (highDecade_ - lowDecade_));
  return area_.top() + (1 - share) * area_.height();
}

// The same scale as Row, taken from the exponent directly, so that ticks need no power or
// logarithm.
double ConvergenceChart::DecadeRow(int decade) const {
  return area_.top() +
         static_cast<double>(highDecade_ - decade) / (highDecade_ - lowDecade_) * area_.height();
}

double ConvergenceChart::Column(int k) const {
  const int count = stepCount_ - firstStep_ + 1;
  return area_.left() + (k - firstStep_ + 0.5) / count * area_.width();
}

const ConvergenceChart::Pieces& ConvergenceChart::Line(Method method, Quantity quantity) const {
  return lines_.at(LineIndex(method, quantity));
}

QImage ConvergenceChart::Image() const {
  return PaintedImage(size_, [this](QPainter& painter) { Paint(painter); });
}

void ConvergenceChart::Paint(QPainter& painter) const {
  painter.save();
  PaintGround(painter, size_, font_, title_);
  PaintLegend(painter);
  if (!scaleName_.isEmpty()) {
    painter.setPen(TextColour);
    painter.drawText(
        QPointF(scaleNamePlace_.left(),
                scaleNamePlace_.top() + QFontMetricsF(font_, painter.device()).ascent()),
        scaleName_);
  }
  PaintScale(painter);
  PaintEpsilon(painter);
  PaintLines(painter);
  if (!message_.isEmpty()) {
    painter.setPen(TextColour);
    painter.setFont(font_);
    painter.drawText(area_, Qt::AlignCenter, message_);
  }
  painter.restore();
}

void ConvergenceChart::PaintPowerOfTen(QPainter& painter, int decade, double right,
                                       double row) const {
  chart::PaintPowerOfTen(painter, font_, smallFont_, decade, right, row);
}

void ConvergenceChart::PaintScale(QPainter& painter) const {
  const QFontMetricsF metrics(font_, painter.device());
  // Crisp one-pixel lines, without antialiasing, on whole pixels.
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setBrush(Qt::NoBrush);

  painter.setPen(QPen(GridColour, 0));
  for (int decade = lowDecade_ + 1; decade < highDecade_; ++decade) {
    if (decade % gridStep_ != 0) continue;
    const double row = std::floor(DecadeRow(decade));
    painter.drawLine(QPointF(area_.left(), row), QPointF(area_.right(), row));
  }

  painter.setPen(QPen(FrameColour, 0));
  const double frameTop = std::floor(area_.top() - FramePadding);
  const double frameBottom = std::floor(area_.bottom() + FramePadding);
  painter.drawRect(QRectF(std::floor(area_.left()), frameTop,
                          std::floor(area_.right()) - std::floor(area_.left()),
                          frameBottom - frameTop));
  for (int decade = lowDecade_; decade <= highDecade_; ++decade) {
    if (decade % gridStep_ != 0) continue;
    const double row = std::floor(DecadeRow(decade));
    painter.drawLine(QPointF(std::floor(area_.left()) - TickLength, row),
                     QPointF(std::floor(area_.left()), row));
  }
  const double bottom = frameBottom;
  for (int k = firstStep_; k <= stepCount_; ++k) {
    if (k % kLabelStep_ != 0 && k != firstStep_) continue;
    const double column = std::floor(Column(k));
    painter.drawLine(QPointF(column, bottom), QPointF(column, bottom + TickLength));
  }
  painter.setRenderHint(QPainter::Antialiasing, true);

  painter.setPen(TextColour);
  for (int decade : labelledDecades_) {
    PaintPowerOfTen(painter, decade, std::floor(area_.left()) - TickLength - 3,
                    std::floor(DecadeRow(decade)));
  }
  const double labelTop = bottom + TickLength + 1;
  double lastRight = -1e9;
  for (int k = firstStep_; k <= stepCount_; ++k) {
    if (k % kLabelStep_ != 0 && k != firstStep_) continue;
    const QString text = QString::number(k);
    const double width = metrics.horizontalAdvance(text);
    const double left = Column(k) - width / 2;
    if (left < lastRight + 4) continue;  // 1 and the first multiple may be too close
    painter.drawText(QPointF(left, labelTop + metrics.ascent()), text);
    lastRight = left + width;
  }
  // The axis's name after its last label, where there is room.
  const QString name = QStringLiteral("k");
  const double nameLeft = area_.right() + 4;
  if (nameLeft > lastRight + 4)
    painter.drawText(QPointF(nameLeft, labelTop + metrics.ascent()), name);
}

void ConvergenceChart::PaintEpsilon(QPainter& painter) const {
  if (epsilonRow_ < 0) return;
  const QFontMetricsF metrics(font_, painter.device());
  // The centre of the pixel row, so that the one-pixel pen covers just that row.
  const double row = epsilonRow_ + 0.5;
  painter.setRenderHint(QPainter::Antialiasing, false);
  QPen pen(EpsilonColour, 1);
  pen.setCapStyle(Qt::FlatCap);
  pen.setDashPattern({6, 4});
  painter.setPen(pen);
  painter.drawLine(QPointF(std::floor(area_.left()) + 1, row),
                   QPointF(std::floor(area_.right()), row));
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(EpsilonColour);
  painter.setFont(font_);
  painter.drawText(
      QPointF(std::floor(area_.right()) + 4, row + metrics.ascent() / 2 - metrics.descent() / 2),
      QStringLiteral("epsilon"));
}

void ConvergenceChart::PaintLines(QPainter& painter) const {
  painter.save();
  painter.setClipRect(
      area_.adjusted(-ZeroMarkerHalfWidth, -FramePadding, ZeroMarkerHalfWidth, FramePadding));
  // Lines first, markers over them, the first series over the others.
  for (size_t index = series_.size(); index-- > 0;) {
    const Series& series = series_[index];
    painter.setPen(LinePen(series.colour, series.dotted));
    painter.setBrush(Qt::NoBrush);
    for (const std::vector<Point>& piece : lines_[index]) {
      QPolygonF polygon;
      polygon.reserve(static_cast<int>(piece.size()));
      for (const Point& point : piece) polygon << point.at;
      if (polygon.size() > 1) painter.drawPolyline(polygon);
    }
  }
  for (size_t index = series_.size(); index-- > 0;) {
    const Series& series = series_[index];
    for (const std::vector<Point>& piece : lines_[index]) {
      for (const Point& point : piece) {
        if (point.zero) {
          PaintZeroMarker(painter, point.at, series.colour);
        } else if (markers_ || piece.size() == 1) {
          PaintMarker(painter, series.marker, point.at, series.colour, series.dotted);
        }
      }
    }
  }
  painter.restore();
}

void ConvergenceChart::PaintLegend(QPainter& painter) const {
  const QFontMetricsF metrics(font_, painter.device());
  for (const PlacedEntry& item : legend_) {
    const LegendEntry& entry = item.entry;
    const QPointF middle(item.place.left() + SampleWidth / 2, item.place.center().y());
    if (entry.zero) {
      PaintZeroMarker(painter, middle + QPointF(0, ZeroMarkerHeight / 2), entry.colour);
    } else {
      if (entry.line) {
        painter.setPen(LinePen(entry.colour, entry.dotted));
        painter.drawLine(
            QLineF(item.place.left(), middle.y(), item.place.left() + SampleWidth, middle.y()));
      }
      PaintMarker(painter, entry.marker, middle, entry.colour, entry.dotted);
    }
    painter.setPen(TextColour);
    painter.setFont(font_);
    painter.drawText(QPointF(item.place.left() + SampleWidth + 4,
                             middle.y() + metrics.ascent() / 2 - metrics.descent() / 2),
                     entry.text);
  }
}

}  // namespace tracelon

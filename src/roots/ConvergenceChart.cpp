/*
 * Draws how two root-finding methods converge: bracket width and |F(c)| against the step number,
 * on a logarithmic scale. The constructor does the computing once: Build gathers the values and
 * the decades of the scale, then Layout turns them into pixel positions for that size and font.
 * That order matters, because Layout measures labels and places points with the decades and step
 * count Build has set. Image and Paint are const and only draw what is stored, so a different size
 * or trace needs a new object.
 */
#include "roots/ConvergenceChart.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

namespace tracelon {

namespace {

const QColor TextColour{Qt::black};
const QColor FrameColour{0x40, 0x40, 0x40};
const QColor GridColour{0xe2, 0xe2, 0xe2};
const QColor SampleColour{0x40, 0x40, 0x40};  // the legend's lines of b - a and |F(c)|

constexpr double Margin = 6;
constexpr double TickLength = 4;
constexpr double MarkerRadius = 3.5;
constexpr double ZeroMarkerHalfWidth = 5;
constexpr double ZeroMarkerHeight = 8;
constexpr double LineWidth = 1.5;
constexpr double SampleWidth = 24;
// Markers are left out where neighbouring steps are closer than this.
constexpr double MarkerSpacing = 8;

// The place of one curve in both values_ and lines_. Build, Layout and Line rely on the same
// numbering, so a curve's values and its points share an index.
constexpr size_t LineIndex(ConvergenceChart::Method method, ConvergenceChart::Quantity quantity) {
  return static_cast<size_t>(method) * 2 + static_cast<size_t>(quantity);
}

const QColor& MethodColour(ConvergenceChart::Method method) {
  return method == ConvergenceChart::Method::Bisection ? ConvergenceChart::BisectionColour
                                                       : ConvergenceChart::ChordColour;
}

// Dash lengths are in pen widths: {2, 2} at a width of 1.5 gives dashes and gaps of 3 pixels. The
// flat cap keeps them so; Qt's default square cap would lengthen a dash by half a width at each
// end and halve the gap.
QPen LinePen(const QColor& colour, ConvergenceChart::Quantity quantity) {
  QPen pen(colour, LineWidth);
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::RoundJoin);
  if (quantity == ConvergenceChart::Quantity::Residual) pen.setDashPattern({2, 2});
  return pen;
}

// A round marker for bisection, a square one for the chords.
void PaintMarker(QPainter& painter, ConvergenceChart::Method method, const QPointF& at,
                 const QColor& colour, bool hollow) {
  painter.setPen(QPen(colour, hollow ? LineWidth : 1));
  // A hollow marker is filled with the background rather than left empty, so that the line beneath
  // doesn't show through it.
  painter.setBrush(hollow ? ConvergenceChart::Background : colour);
  if (method == ConvergenceChart::Method::Bisection) {
    painter.drawEllipse(at, MarkerRadius, MarkerRadius);
  } else {
    painter.drawRect(
        QRectF(at.x() - MarkerRadius, at.y() - MarkerRadius, 2 * MarkerRadius, 2 * MarkerRadius));
  }
}

// A triangle pointing down, its tip at `at`.
void PaintZeroMarker(QPainter& painter, const QPointF& at, const QColor& colour) {
  // The triangle stands above its point, so a zero placed on the bottom edge of the plot still has
  // its marker inside.
  painter.setPen(QPen(colour, 1));
  painter.setBrush(colour);
  painter.drawPolygon(QPolygonF{{at.x() - ZeroMarkerHalfWidth, at.y() - ZeroMarkerHeight},
                                {at.x() + ZeroMarkerHalfWidth, at.y() - ZeroMarkerHeight},
                                at});
}

// The least of 1, 2, 5, 10, 20, 50, ... that is at least `least`.
int RoundStep(double least) {
  int step = 1;
  for (int scale = 1; step < least && scale <= 100000000; scale *= 10) {
    for (int factor : {1, 2, 5}) {
      step = factor * scale;
      if (step >= least) break;
    }
  }
  return step;
}

// "−3" with the minus sign of print.
QString ExponentText(int decade) {
  return decade < 0 ? QString(QChar(0x2212)) + QString::number(-decade) : QString::number(decade);
}

}  // namespace

// The size is raised to at least one pixel each way, because a QImage of no size is null and can't
// be painted on.
ConvergenceChart::ConvergenceChart(const BracketTrace& trace, Extended epsilon, const QSize& size,
                                   const QFont& font, const std::string& title)
    : size_(size.expandedTo(QSize(1, 1))),
      font_(font),
      smallFont_(font),
      title_(QString::fromStdString(title)) {
  // A QFont has its size either in points or in pixels, and the unused one reads as -1, so the
  // small font is scaled in the unit that is set. The pixel size is rounded down (13 becomes 9)
  // but kept at 1 or more, since Qt rejects a size of 0.
  if (font.pointSizeF() > 0) {
    smallFont_.setPointSizeF(font.pointSizeF() * 0.75);
  } else if (font.pixelSize() > 0) {
    smallFont_.setPixelSize(std::max(1, font.pixelSize() * 3 / 4));
  }
  Build(trace, epsilon);
  Layout();
}

void ConvergenceChart::Build(const BracketTrace& trace, Extended epsilon) {
  Extended low = 0;
  Extended high = 0;
  const auto take = [&low, &high](Extended value) {
    // Zero and negative values have no logarithm, and the negated test also turns away a NaN. A
    // residual of exactly 0 thus leaves the scale as it is and is drawn on the bottom edge
    // instead.
    if (!(value > 0) || !std::isfinite(value)) return;
    // A low of 0 means that nothing has been taken yet.
    low = low > 0 ? std::min(low, value) : value;
    high = std::max(high, value);
  };
  // Starting at 1 keeps Column and the slot width in Layout from dividing by zero when there are
  // no steps.
  stepCount_ = 1;
  for (Method method : {Method::Bisection, Method::Chords}) {
    const MethodTrace& methodTrace = method == Method::Bisection ? trace.bisection : trace.chords;
    auto& widths = values_[LineIndex(method, Quantity::Width)];
    auto& residuals = values_[LineIndex(method, Quantity::Residual)];
    for (const IterationStep& step : methodTrace.steps) {
      // The largest k of either method, not a number of entries, so both methods share one
      // horizontal axis.
      stepCount_ = std::max(stepCount_, step.k);
      // A width of 0 counts as unusable, while the residual below may be 0: F(c) = 0 is a result
      // worth marking. Unusable entries are kept, because Layout breaks the line at them.
      widths.push_back({step.k, step.width, step.width > 0 && std::isfinite(step.width)});
      const Extended residual = std::fabs(step.fc);
      residuals.push_back({step.k, residual, step.fcKnown && std::isfinite(residual)});
      take(step.width);
      if (step.fcKnown) take(residual);
    }
  }
  // The tolerance takes part in the range, so the scale reaches its line even when no step came
  // near it. Otherwise epsilon_ is left unset and no line is drawn.
  if (epsilon > 0 && std::isfinite(epsilon)) {
    epsilon_ = epsilon;
    take(epsilon);
  }
  if (high > 0) {
    // A power of ten read from text may lie a hair beside its logarithm.
    constexpr Extended Hair = 1e-12L;
    // Without the hair, a 0.001 whose logarithm comes out just under -3 would be floored to -4 and
    // add an empty decade. The upper end is guarded the same way in the other direction.
    lowDecade_ = static_cast<int>(std::floor(std::log10(low) + Hair));
    highDecade_ = static_cast<int>(std::ceil(std::log10(high) - Hair));
    // When the values share a single power of ten, say all are 1, both ends come out as 0. Row,
    // DecadeRow and Layout divide by the difference, so the scale spans at least one decade.
    if (highDecade_ <= lowDecade_) highDecade_ = lowDecade_ + 1;
  }
  if (trace.bisection.steps.empty() && trace.chords.steps.empty()) {
    message_ = QStringLiteral("Ни один метод не сделал шага.");
  }
}

double ConvergenceChart::PowerOfTenWidth(int decade) const {
  const QImage probe(1, 1, QImage::Format_RGB32);
  return QFontMetricsF(font_, &probe).horizontalAdvance(QStringLiteral("10")) +
         QFontMetricsF(smallFont_, &probe).horizontalAdvance(ExponentText(decade));
}

// The steps build on each other: the legend fixes the top, the widest scale label fixes the left,
// and only then is area_ known. Row and Column read area_, so the epsilon row and the points come
// last.
void ConvergenceChart::Layout() {
  // The text is measured as it is drawn into a picture.
  const QImage probe(1, 1, QImage::Format_RGB32);
  const QFontMetricsF metrics(font_, &probe);
  const QFontMetricsF small(smallFont_, &probe);

  double top = Margin;
  if (!title_.isEmpty()) top += metrics.height() + 2;
  top = PlaceLegend(metrics, top);
  // Room for the upper half of the top label and the exponent above it.
  top += std::max(Margin, metrics.height() / 2 + small.ascent() / 2);

  // The longest exponent is at one end of the scale.
  const double labels = std::max(PowerOfTenWidth(lowDecade_), PowerOfTenWidth(highDecade_));
  const double left = Margin + labels + 3 + TickLength;
  const double right =
      size_.width() - Margin - metrics.horizontalAdvance(QStringLiteral("epsilon")) - 4;
  const double bottom = size_.height() - Margin - metrics.height() - TickLength;
  // At least one pixel each way, even when the legend and labels leave no room; the divisions
  // below need a positive height and width.
  area_ = QRectF(left, top, std::max(1.0, right - left), std::max(1.0, bottom - top));

  // Every power of ten has its grid line and tick, unless they would run
  // together; as many have a label as leave a line of text between them.
  const double decadeHeight = area_.height() / (highDecade_ - lowDecade_);
  // With a text height of 15 and decades 10 pixels apart, 1.6 * 15 / 10 = 2.4 gives a step of 5,
  // so 10^-10, 10^-5 and 10^0 are labelled. The remainder test works for negative decades too.
  const int labelStep = RoundStep(1.6 * metrics.height() / decadeHeight);
  // The grid step is either 1 or the label step, so a labelled decade is sure to have its tick.
  gridStep_ = decadeHeight >= 4 ? 1 : labelStep;
  labelledDecades_.clear();
  for (int decade = lowDecade_; decade <= highDecade_; ++decade) {
    if (decade % labelStep == 0 || labelStep == 1) labelledDecades_.push_back(decade);
  }

  // The step numbers: every one, or every 2nd, 5th, 10th, ... where they
  // would crowd.
  const double slot = area_.width() / stepCount_;
  const double needed = metrics.horizontalAdvance(QString::number(stepCount_)) + 8;
  // For 60 steps on 600 pixels a slot is 10 wide; if "60" with its gap needs 22, the ratio 2.2
  // gives a label at every 5th step.
  kLabelStep_ = RoundStep(needed / slot);
  markers_ = slot >= MarkerSpacing;

  epsilonRow_ = -1;
  if (epsilon_ > 0) {
    // A whole pixel row inside the plot, or -1 for no line. The plot is at least one pixel high,
    // so the lower limit can't exceed the upper one, which std::clamp requires.
    epsilonRow_ = std::clamp(static_cast<int>(std::floor(Row(epsilon_))),
                             static_cast<int>(std::ceil(area_.top())),
                             static_cast<int>(std::ceil(area_.bottom())) - 1);
  }

  for (size_t index = 0; index < values_.size(); ++index) {
    Pieces& pieces = lines_[index];
    pieces.clear();
    // A new piece is opened only when a usable value follows a gap. Values 1, 2, unusable, 4 give
    // the pieces {1, 2} and {4}: the line doesn't bridge the missing step, and no piece is empty.
    bool broken = true;
    for (const Value& value : values_[index]) {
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

// Places the legend from `top` downwards and returns its lower edge, from which Layout goes on. It
// needs values_ filled, since the entry for zeros appears only if there is one to explain.
double ConvergenceChart::PlaceLegend(const QFontMetricsF& metrics, double top) {
  legend_.clear();
  legend_.push_back({QStringLiteral("Метод деления"), Sample::Bisection, {}});
  legend_.push_back({QStringLiteral("Метод хорд"), Sample::Chords, {}});
  legend_.push_back({QStringLiteral("b − a"), Sample::WidthLine, {}});
  legend_.push_back({QStringLiteral("|F(c)|"), Sample::ResidualLine, {}});
  bool zero = false;
  for (const auto& line : values_) {
    for (const Value& value : line) zero = zero || (value.usable && value.value == 0);
  }
  if (zero) legend_.push_back({QStringLiteral("F(c) = 0"), Sample::Zero, {}});

  // Left to right, on as many rows as the width needs.
  const double rowHeight = std::max(metrics.height(), 2 * MarkerRadius + 2);
  double x = Margin;
  double y = top;
  for (LegendItem& item : legend_) {
    const double width = SampleWidth + 4 + metrics.horizontalAdvance(item.text);
    // The first item of a row stays where it is even if it is too wide; moving it down would only
    // leave an empty row.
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

// The middle of the step's slot: with 4 steps on 400 pixels, k = 1 lies 50 from the left and k = 4
// lies 350, leaving half a slot free at both ends.
double ConvergenceChart::Column(int k) const {
  return area_.left() + (k - 0.5) / stepCount_ * area_.width();
}

const ConvergenceChart::Pieces& ConvergenceChart::Line(Method method, Quantity quantity) const {
  return lines_[LineIndex(method, quantity)];
}

QImage ConvergenceChart::Image() const {
  QImage image(size_, QImage::Format_RGB32);
  image.fill(Background);
  QPainter painter(&image);
  Paint(painter);
  painter.end();
  return image;
}

// Later calls paint over earlier ones: the curves cover the grid and the epsilon line, and the
// message comes last. The caller's painter gets its state back at the end.
void ConvergenceChart::Paint(QPainter& painter) const {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.fillRect(QRect(QPoint(0, 0), size_), Background);
  painter.setFont(font_);
  if (!title_.isEmpty()) {
    painter.setPen(TextColour);
    painter.drawText(QPointF(Margin, Margin + QFontMetricsF(font_, painter.device()).ascent()),
                     title_);
  }
  PaintLegend(painter);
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
  const QFontMetricsF metrics(font_, painter.device());
  const QFontMetricsF small(smallFont_, painter.device());
  const QString exponent = ExponentText(decade);
  // Half the ascent less half the descent puts the middle of the text, not its baseline, on the
  // row.
  const double base = row + metrics.ascent() / 2 - metrics.descent() / 2;
  const double exponentLeft = right - small.horizontalAdvance(exponent);
  const double tenLeft = exponentLeft - metrics.horizontalAdvance(QStringLiteral("10"));
  painter.setFont(font_);
  painter.drawText(QPointF(tenLeft, base), QStringLiteral("10"));
  painter.setFont(smallFont_);
  painter.drawText(QPointF(exponentLeft, base - metrics.ascent() * 0.45), exponent);
  // PaintScale goes on to draw the step numbers without setting a font, so the normal one must be
  // back.
  painter.setFont(font_);
}

void ConvergenceChart::PaintScale(QPainter& painter) const {
  const QFontMetricsF metrics(font_, painter.device());
  // Crisp one-pixel lines, without antialiasing, on whole pixels.
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setBrush(Qt::NoBrush);

  painter.setPen(QPen(GridColour, 0));
  // The two end decades are left out, as the frame is drawn there.
  for (int decade = lowDecade_ + 1; decade < highDecade_; ++decade) {
    if (decade % gridStep_ != 0) continue;
    const double row = std::floor(DecadeRow(decade));
    painter.drawLine(QPointF(area_.left(), row), QPointF(area_.right(), row));
  }

  painter.setPen(QPen(FrameColour, 0));
  painter.drawRect(QRectF(std::floor(area_.left()), std::floor(area_.top()),
                          std::floor(area_.right()) - std::floor(area_.left()),
                          std::floor(area_.bottom()) - std::floor(area_.top())));
  for (int decade = lowDecade_; decade <= highDecade_; ++decade) {
    if (decade % gridStep_ != 0) continue;
    const double row = std::floor(DecadeRow(decade));
    painter.drawLine(QPointF(std::floor(area_.left()) - TickLength, row),
                     QPointF(std::floor(area_.left()), row));
  }
  const double bottom = std::floor(area_.bottom());
  for (int k = 1; k <= stepCount_; ++k) {
    // Step 1 is marked in addition to the multiples, so the axis shows where it starts.
    if (k % kLabelStep_ != 0 && k != 1) continue;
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
  // Far enough left that the first label is sure to be drawn.
  double lastRight = -1e9;
  for (int k = 1; k <= stepCount_; ++k) {
    if (k % kLabelStep_ != 0 && k != 1) continue;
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
  // The clip is wider than the plot by 5 pixels, so markers on its edge aren't cut: a round one
  // reaches 3.5 plus half its outline.
  painter.setClipRect(area_.adjusted(-ZeroMarkerHalfWidth, -ZeroMarkerHalfWidth,
                                     ZeroMarkerHalfWidth, ZeroMarkerHalfWidth));
  // Lines first, markers over them, the bisection's over the chords'.
  for (Method method : {Method::Chords, Method::Bisection}) {
    for (Quantity quantity : {Quantity::Residual, Quantity::Width}) {
      painter.setPen(LinePen(MethodColour(method), quantity));
      painter.setBrush(Qt::NoBrush);
      for (const std::vector<Point>& piece : Line(method, quantity)) {
        QPolygonF polygon;
        polygon.reserve(static_cast<int>(piece.size()));
        for (const Point& point : piece) polygon << point.at;
        if (polygon.size() > 1) painter.drawPolyline(polygon);
      }
    }
  }
  for (Method method : {Method::Chords, Method::Bisection}) {
    for (Quantity quantity : {Quantity::Residual, Quantity::Width}) {
      for (const std::vector<Point>& piece : Line(method, quantity)) {
        for (const Point& point : piece) {
          if (point.zero) {
            PaintZeroMarker(painter, point.at, MethodColour(method));
          } else if (markers_ || piece.size() == 1) {
            PaintMarker(painter, method, point.at, MethodColour(method),
                        quantity == Quantity::Residual);
          }
        }
      }
    }
  }
  painter.restore();
}

void ConvergenceChart::PaintLegend(QPainter& painter) const {
  const QFontMetricsF metrics(font_, painter.device());
  for (const LegendItem& item : legend_) {
    const QPointF middle(item.place.left() + SampleWidth / 2, item.place.center().y());
    const QLineF line(item.place.left(), middle.y(), item.place.left() + SampleWidth, middle.y());
    switch (item.sample) {
      case Sample::Bisection:
      case Sample::Chords: {
        const Method method = item.sample == Sample::Bisection ? Method::Bisection : Method::Chords;
        painter.setPen(LinePen(MethodColour(method), Quantity::Width));
        painter.drawLine(line);
        PaintMarker(painter, method, middle, MethodColour(method), false);
        break;
      }
      case Sample::WidthLine:
      case Sample::ResidualLine: {
        const Quantity quantity =
            item.sample == Sample::WidthLine ? Quantity::Width : Quantity::Residual;
        painter.setPen(LinePen(SampleColour, quantity));
        painter.drawLine(line);
        painter.setPen(QPen(SampleColour, quantity == Quantity::Residual ? LineWidth : 1));
        painter.setBrush(quantity == Quantity::Residual ? Background : SampleColour);
        painter.drawEllipse(middle, MarkerRadius, MarkerRadius);
        break;
      }
      case Sample::Zero:
        // The tip is moved down by half the height, which centres the triangle on the row of the
        // legend.
        PaintZeroMarker(painter, middle + QPointF(0, ZeroMarkerHeight / 2), SampleColour);
        break;
    }
    painter.setPen(TextColour);
    painter.setFont(font_);
    painter.drawText(QPointF(item.place.left() + SampleWidth + 4,
                             middle.y() + metrics.ascent() / 2 - metrics.descent() / 2),
                     item.text);
  }
}

}  // namespace tracelon

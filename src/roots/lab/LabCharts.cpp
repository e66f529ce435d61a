/*
 * Draws the pictures of the method lab: the error of each step, the error of a step against the
 * one before it on logarithmic scales, and the lines by which one method constructs its points.
 * The first picture is handed over to ConvergenceChart as series and legend entries, while
 * OrderChart and ConstructionChart paint themselves. Their constructors copy what they need from
 * the result and fix scales and layout; At then turns values into pixels from those fields, and
 * the const painting methods change none of them. LabStyle ties the pictures together, giving a
 * method the same colour and marker in all of them.
 */
#include "roots/lab/LabCharts.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <functional>

#include "roots/ChartPainting.h"
#include "roots/IterationText.h"
#include "roots/lab/LabText.h"

namespace tracelon {

namespace {

using namespace chart;
using Marker = ConvergenceChart::Marker;

const QColor AxisColour{0x70, 0x70, 0x70};
const QColor CurveColour{0x20, 0x20, 0x20};
const QColor DiagonalColour{0x90, 0x90, 0x90};

QString Text(const std::string& text) { return QString::fromStdString(text); }

// "x₀", "x₁₂": the point of step k.
QString PointName(int k) {
  QString name = QStringLiteral("x");
  // The subscript digits stand in a row from U+2080, so a digit's value is its offset: k = 12
  // gives U+2081 and U+2082.
  for (QChar digit : QString::number(k)) name += QChar(0x2080 + digit.digitValue());
  return name;
}

// The decades around the positive values: 10^low <= every value <= 10^high.
void Decades(Extended low, Extended high, int& lowDecade, int& highDecade) {
  // The logarithm of an exact power of ten may come out a rounding error beside the whole number.
  // Without this allowance a low of 0.001 could fall to decade -4, or a high of 0.1 rise to decade
  // 0, and the scale would show an empty decade.
  constexpr Extended Hair = 1e-12L;
  lowDecade = static_cast<int>(std::floor(std::log10(low) + Hair));
  highDecade = static_cast<int>(std::ceil(std::log10(high) - Hair));
  // Values that all equal one power of ten give the same decade twice: 0.01 alone gives -2 and -2,
  // widened here to -2 and -1. Layout and At divide by the difference, so it must be at least 1.
  if (highDecade <= lowDecade) highDecade = lowDecade + 1;
}

}  // namespace

// The enumerator's value is the index into the table, so the rows must stand in the order of
// LabMethod, and a new method needs its row at the same place. The table is static, so the
// returned reference, and the address of its marker that PaintLegend takes, stay valid after the
// call.
const LabMethodStyle& LabStyle(LabMethod method) {
  static const LabMethodStyle styles[] = {
      {ConvergenceChart::BisectionColour, Marker::Circle},  // bisection
      {ConvergenceChart::ChordColour, Marker::Square},      // the search's chords
      {QColor(0x8e, 0x44, 0xad), Marker::Diamond},          // textbook chords
      {QColor(0x1e, 0x88, 0x3c), Marker::Triangle},         // Newton
      {QColor(0x00, 0x83, 0x8f), Marker::Cross},            // modified Newton
      {QColor(0xc0, 0x1c, 0x28), Marker::Plus},             // secant
      {QColor(0xd0, 0x31, 0x8c), Marker::Hexagon},          // combined
      {QColor(0x98, 0x7a, 0x00), Marker::Star},             // simple iteration
  };
  return styles[static_cast<std::size_t>(method)];
}

std::string LabChartTitle(const std::string& equation, const LabResult& result, int digits) {
  const std::string bracket = "[" + IterationValue(result.settings.a, digits) + "; " +
                              IterationValue(result.settings.b, digits) + "]";
  // Without an equation the title starts with the word for the interval, hence the capital letter.
  if (equation.empty()) return "Отрезок " + bracket;
  return equation + ", отрезок " + bracket;
}

// Builds one series and one legend entry per method, in the order of the result. A method without
// any known error still gets both, with an empty series, so the legend names all methods of the
// run.
ConvergenceChart LabConvergenceChart(const LabResult& result, const QSize& size, const QFont& font,
                                     const std::string& title) {
  std::vector<ConvergenceChart::Series> series;
  std::vector<ConvergenceChart::LegendEntry> legend;
  bool zero = false;
  for (const LabMethodResult& method : result.methods) {
    const LabMethodStyle& style = LabStyle(method.method);
    ConvergenceChart::Series line{style.colour, style.marker, false, {}};
    for (const LabStep& step : method.steps) {
      // A step without an error is left out, but the others keep their own k, so the points after
      // it do not move along the step axis.
      if (!step.error) continue;
      // The third member tells whether the error is finite; an infinite or NaN error is passed on
      // with false instead of being dropped.
      line.values.push_back({step.k, *step.error, std::isfinite(*step.error)});
      zero = zero || *step.error == 0;
    }
    series.push_back(std::move(line));
    legend.push_back({Text(std::string(LabMethodName(method.method))), style.colour, style.marker});
  }
  // An error of exactly 0 has no place on a logarithmic scale; the extra legend entry tells the
  // reader what such a step means, and it appears just when one occurred.
  if (zero) {
    legend.push_back({QStringLiteral("x = x*"), FrameColour, Marker::Circle, false, false, true});
  }
  return ConvergenceChart(std::move(series), std::move(legend), result.settings.epsilon, size, font,
                          title, "|x − x*|");
}

// OrderChart

OrderChart::OrderChart(const LabResult& result, const QSize& size, const QFont& font,
                       const std::string& title)
    : size_(size.expandedTo(QSize(1, 1))),
      font_(font),
      smallFont_(SmallFont(font)),
      title_(Text(title)) {
  Extended low = 0;
  Extended high = 0;
  for (const LabMethodResult& method : result.methods) {
    // A method without pairs gets no line and so no legend row either. If this holds for all
    // methods, lines_ stays empty and Paint writes a message into the square instead.
    if (method.order.pairs.empty()) continue;
    lines_.push_back({method.method, method.order.pairs, method.order.p});
    for (const auto& pair : method.order.pairs) {
      for (Extended value : pair) {
        // Zero, negative and non-finite values have no logarithm to scale by, so they do not take
        // part in the range.
        if (!(value > 0) || !std::isfinite(value)) continue;
        // A low of 0 means that no value was taken yet, as accepted values are above 0; the plain
        // minimum would stay at 0.
        low = low > 0 ? std::min(low, value) : value;
        high = std::max(high, value);
      }
    }
  }
  if (high > 0) Decades(low, high, lowDecade_, highDecade_);

  // No painter exists yet, so the text is measured for an image of the smallest size; its pixels
  // are never used.
  const QImage probe(1, 1, QImage::Format_RGB32);
  const QFontMetricsF metrics(font_, &probe);
  double top = Margin;
  if (!title_.isEmpty()) top += metrics.height() + 2;
  // "e(n+1)" above the scale, and room for the upper half of its top label.
  top += metrics.height() + metrics.height() / 2 + 2;
  // No exponent in between has more characters than the longer of the two end ones, so measuring
  // the ends is enough: from -12 to 3 it is -12.
  const double labels = std::max(PowerOfTenWidth(font_, smallFont_, lowDecade_),
                                 PowerOfTenWidth(font_, smallFont_, highDecade_));
  const double left = Margin + labels + 3 + TickLength;
  const double bottom = size_.height() - Margin - 2 * metrics.height() - TickLength;
  double legendWidth =
      metrics.horizontalAdvance(QStringLiteral("наклон линии — порядок сходимости p"));
  for (const Line& line : lines_) {
    // The number in the text is a sample that reserves width; PaintLegend writes the method's own
    // order in its place.
    legendWidth = std::max(legendWidth,
                           SampleWidth + 4 +
                               metrics.horizontalAdvance(
                                   Text(std::string(LabMethodName(line.method)) + ": p ≈ 1,99")));
  }
  const double across = std::max(PowerOfTenWidth(font_, smallFont_, lowDecade_),
                                 PowerOfTenWidth(font_, smallFont_, highDecade_)) +
                        8;
  // The room right of the square: half of the last label below the scale, a gap and the axis name.
  // As across already holds 8 pixels of gap, across / 2 + 4 is half the label plus 8, the offset
  // at which PaintScale writes the name. Change both together.
  const double name = across / 2 + 4 + metrics.horizontalAdvance(QStringLiteral("e(n)"));
  // The two rows beyond the methods are the diagonal and the sentence about the slope. The row
  // height must equal the step by which PaintLegend moves down.
  const double legendHeight = (static_cast<double>(lines_.size()) + 2) * (metrics.height() + 2);
  // The legend right of the square, or below it where that leaves a larger
  // square. One square for both scales, so that the diagonal of p = 1 rises
  // at 45°.
  const double besideSide =
      std::min(size_.width() - Margin - legendWidth - 16 - name - left, bottom - top);
  // Below the square the legend competes for height instead of width: its rows and one more line
  // of text are taken off, which leaves room for the gap under the axis labels.
  const double belowSide = std::min(size_.width() - Margin - name - left,
                                    bottom - top - legendHeight - metrics.height());
  // In a very small picture both sides can come out negative; one pixel keeps the rectangle valid
  // and the size of a decade above 0.
  const double side = std::max(1.0, std::max(besideSide, belowSide));
  area_ = QRectF(left, top, side, side);
  if (besideSide >= belowSide) {
    legendTop_ = top;
    legendLeft_ = area_.right() + name + 16;
  } else {
    legendTop_ = area_.bottom() + 2 * metrics.height() + TickLength + 4;
    legendLeft_ = Margin;
  }
  // Pixels per decade. The space a label needs, divided by this, is the number of decades from
  // label to label: 300 pixels over 12 decades are 25 each, so labels that need 50 pixels ask for
  // a step of 2.
  const double decadeSize = side / (highDecade_ - lowDecade_);
  // The labels across need their width between them, those up a line of text.
  labelStep_ = RoundStep(std::max(1.6 * metrics.height(), across) / std::max(1e-9, decadeSize));
}

// Places the pair (e(n), e(n+1)) by its logarithms: with decades from -6 to 0, 0.001 has the share
// (-3 + 6) / 6 = 0.5 and lies in the middle. The upward share is subtracted from the bottom
// because a painter's y grows downwards. Both values must be above 0.
QPointF OrderChart::At(Extended from, Extended to) const {
  const auto share = [this](Extended value) {
    return static_cast<double>((std::log10(value) - lowDecade_) / (highDecade_ - lowDecade_));
  };
  return {area_.left() + share(from) * area_.width(), area_.bottom() - share(to) * area_.height()};
}

QImage OrderChart::Image() const {
  return PaintedImage(size_, [this](QPainter& painter) { Paint(painter); });
}

void OrderChart::Paint(QPainter& painter) const {
  painter.save();
  PaintGround(painter, size_, font_, title_);
  PaintLegend(painter);
  PaintScale(painter);

  // Legend, ticks and labels lie outside the square, so they are painted before this clip is set.
  // It is wider than the square by a marker's radius, so that a marker on the edge stays whole.
  painter.setClipRect(
      area_.adjusted(-MarkerRadius - 1, -MarkerRadius - 1, MarkerRadius + 1, MarkerRadius + 1));
  // The diagonal e(n+1) = e(n): the slope of a linear method.
  QPen diagonal(DiagonalColour, 1);
  diagonal.setDashPattern({5, 4});
  painter.setPen(diagonal);
  painter.drawLine(area_.bottomLeft(), area_.topRight());
  for (const Line& line : lines_) {
    const LabMethodStyle& style = LabStyle(line.method);
    QPolygonF points;
    for (const auto& pair : line.pairs) points << At(pair[0], pair[1]);
    painter.setPen(LinePen(style.colour, false));
    painter.setBrush(Qt::NoBrush);
    if (points.size() > 1) painter.drawPolyline(points);
    // The line of slope p through the points' middle.
    if (line.p && points.size() > 1) {
      // Middle and extent are taken in pixels, after At, so they are means of the logarithms and
      // not of the errors themselves.
      double meanX = 0;
      double meanY = 0;
      double minX = points.front().x();
      double maxX = minX;
      for (const QPointF& point : points) {
        meanX += point.x();
        meanY += point.y();
        minX = std::min(minX, point.x());
        maxX = std::max(maxX, point.x());
      }
      meanX /= points.size();
      meanY /= points.size();
      // The square has equal decades on both scales, so a slope in pixels is the order itself:
      // with p = 2 the line rises 20 pixels over 10. A rectangle with unequal sides would break
      // this.
      const double slope = static_cast<double>(*line.p);
      QPen fitted(style.colour, 1);
      fitted.setDashPattern({3, 3});
      painter.setPen(fitted);
      // Half the spread of the points plus 12 pixels to either side of the mean, so that the line
      // has a visible length even when the points lie almost above one another.
      const double reach = (maxX - minX) / 2 + 12;
      painter.drawLine(QPointF(meanX - reach, meanY + slope * reach),
                       QPointF(meanX + reach, meanY - slope * reach));
    }
    for (const QPointF& point : points)
      PaintMarker(painter, style.marker, point, style.colour, false);
  }
  painter.setClipping(false);
  if (lines_.empty()) {
    painter.setPen(TextColour);
    painter.drawText(area_, Qt::AlignCenter | Qt::TextWordWrap,
                     QStringLiteral("Ни у одного метода нет шагов для оценки порядка."));
  }
  painter.restore();
}

void OrderChart::PaintScale(QPainter& painter) const {
  const QFontMetricsF metrics(font_, painter.device());
  // Straight lines on whole pixels stay sharp without smoothing, hence also the floor of the
  // coordinates below. Smoothing is switched on again before the text.
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setBrush(Qt::NoBrush);
  const double span = highDecade_ - lowDecade_;
  for (int decade = lowDecade_; decade <= highDecade_; ++decade) {
    const double share = (decade - lowDecade_) / span;
    const double x = std::floor(area_.left() + share * area_.width());
    const double y = std::floor(area_.bottom() - share * area_.height());
    // Labels stand at multiples of the step, not at steps counted from the lowest decade: with a
    // step of 2 and decades -5 to 0 they are -4, -2 and 0. The remainder of a negative multiple is
    // 0 as well. The text loop below repeats this condition and must agree with it, or ticks and
    // labels part.
    const bool labelled = decade % labelStep_ == 0 || labelStep_ == 1;
    // The first and last decade coincide with the frame, so they get ticks but no grid line.
    if (labelled && decade > lowDecade_ && decade < highDecade_) {
      painter.setPen(QPen(GridColour, 0));
      painter.drawLine(QPointF(area_.left(), y), QPointF(area_.right(), y));
      painter.drawLine(QPointF(x, area_.top()), QPointF(x, area_.bottom()));
    }
    painter.setPen(QPen(FrameColour, 0));
    if (labelled) {
      painter.drawLine(QPointF(area_.left() - TickLength, y), QPointF(area_.left(), y));
      painter.drawLine(QPointF(x, area_.bottom()), QPointF(x, area_.bottom() + TickLength));
    }
  }
  painter.drawRect(QRectF(std::floor(area_.left()), std::floor(area_.top()),
                          std::floor(area_.width()), std::floor(area_.height())));
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(TextColour);
  for (int decade = lowDecade_; decade <= highDecade_; ++decade) {
    if (!(decade % labelStep_ == 0 || labelStep_ == 1)) continue;
    const double share = (decade - lowDecade_) / span;
    PaintPowerOfTen(painter, font_, smallFont_, decade, area_.left() - TickLength - 3,
                    std::floor(area_.bottom() - share * area_.height()));
    // The x handed over is where the label ends on the right: up the scale that is 3 pixels before
    // the tick, and across it is the tick plus half the width, which centres the label.
    const double width = PowerOfTenWidth(font_, smallFont_, decade);
    PaintPowerOfTen(painter, font_, smallFont_, decade,
                    area_.left() + share * area_.width() + width / 2,
                    area_.bottom() + TickLength + metrics.height() * 0.75);
  }
  const double last = std::max(PowerOfTenWidth(font_, smallFont_, lowDecade_),
                               PowerOfTenWidth(font_, smallFont_, highDecade_));
  painter.drawText(
      QPointF(area_.right() + last / 2 + 8, area_.bottom() + TickLength + metrics.height()),
      QStringLiteral("e(n)"));
  painter.drawText(QPointF(Margin, area_.top() - metrics.height() / 2 - 2),
                   QStringLiteral("e(n+1)"));
}

void OrderChart::PaintLegend(QPainter& painter) const {
  const QFontMetricsF metrics(font_, painter.device());
  double y = legendTop_;
  // Each call paints one row and moves y down, so the order of the calls is the order of the rows.
  // Without a marker the sample is the line alone.
  const auto entry = [&](const QString& text, const QColor& colour, const Marker* marker,
                         bool dashed) {
    const double middle = y + metrics.height() / 2;
    QPen pen = LinePen(colour, false);
    if (dashed) {
      pen = QPen(colour, 1);
      pen.setDashPattern({5, 4});
    }
    painter.setPen(pen);
    painter.drawLine(QPointF(legendLeft_, middle), QPointF(legendLeft_ + SampleWidth, middle));
    if (marker) {
      PaintMarker(painter, *marker, QPointF(legendLeft_ + SampleWidth / 2, middle), colour, false);
    }
    painter.setPen(TextColour);
    painter.drawText(QPointF(legendLeft_ + SampleWidth + 4, y + metrics.ascent()), text);
    y += metrics.height() + 2;
  };
  for (const Line& line : lines_) {
    const LabMethodStyle& style = LabStyle(line.method);
    // LabOrderValue takes a whole method result, while the chart kept just the order; a result
    // filled with nothing else serves to format it.
    LabMethodResult shown;
    shown.order.p = line.p;
    entry(Text(std::string(LabMethodName(line.method)) + ": p ≈ " + LabOrderValue(shown)),
          style.colour, &style.marker, false);
  }
  entry(QStringLiteral("e(n+1) = e(n): p = 1"), DiagonalColour, nullptr, true);
  // This row has no sample and starts at the left edge of the legend; its pen is still the text
  // colour set by the last entry.
  painter.drawText(QPointF(legendLeft_, y + metrics.ascent()),
                   QStringLiteral("наклон линии — порядок сходимости p"));
}

// ConstructionChart

int ConstructionChart::Steps(const LabMethodResult& method) {
  // At least 1 even for a method without steps, since std::clamp in the constructor needs an upper
  // limit not below its lower one. The caption then reads step 1 of 1 and no step is painted.
  return std::max<int>(1, static_cast<int>(method.steps.size()));
}

ConstructionChart::ConstructionChart(const LabResult& result, LabMethod method, int shown,
                                     const QSize& size, const QFont& font, const std::string& title)
    : curve_(result.curve),
      a_(result.settings.a),
      b_(result.settings.b),
      size_(size.expandedTo(QSize(1, 1))),
      font_(font),
      title_(Text(title)) {
  // The method's result is copied, so painting does not depend on the caller's. If the method is
  // not in the result, the copy stays empty, and the assignment after the loop still gives it the
  // method by which style and construction are chosen.
  for (const LabMethodResult& candidate : result.methods) {
    if (candidate.method == method) method_ = candidate;
  }
  method_.method = method;
  cobweb_ = method == LabMethod::Iteration;
  shown_ = std::clamp(shown, 1, Steps(method_));
  caption_ = Text(std::string(LabMethodName(method)) + ": шаг " + std::to_string(shown_) + " из " +
                  std::to_string(Steps(method_)) + (cobweb_ ? " — y = φ(x) и y = x" : ""));

  // Without a sampled range (from not below to) the bracket itself becomes the x range.
  xFrom_ = curve_.from < curve_.to ? curve_.from : a_;
  xTo_ = curve_.from < curve_.to ? curve_.to : b_;
  if (cobweb_) {
    // The same range up as across, so that y = x runs from corner to corner.
    yLow_ = xFrom_;
    yHigh_ = xTo_;
  } else {
    // F over the bracket, and the axis: where the roots are.
    Extended low = 0;
    Extended high = 0;
    for (const auto& [x, y] : curve_.f) {
      // Samples outside the bracket may be drawn, but they do not set the scale: a steep rise
      // beyond a or b would flatten the part where the method works.
      if (x < a_ || x > b_ || !std::isfinite(y)) continue;
      low = std::min(low, y);
      high = std::max(high, y);
    }
    // Holds when no finite sample lies in the bracket or F is 0 at all of them; the scale needs a
    // height above 0 for At to divide by.
    if (!(high > low)) {
      low = -1;
      high = 1;
    }
    // As low and high started at 0, the axis lies strictly inside the scale: F from 2 to 5 gives 0
    // to 5, a margin of 0.4 and a scale from -0.4 to 5.4.
    const Extended margin = (high - low) * 0.08L;
    yLow_ = low - margin;
    yHigh_ = high + margin;
  }

  const QImage probe(1, 1, QImage::Format_RGB32);
  const QFontMetricsF metrics(font_, &probe);
  double top = Margin;
  if (!title_.isEmpty()) top += metrics.height() + 2;
  top += metrics.height() + 6;
  // The sample text reserves the width of the value labels that PaintAxes writes left of the area.
  const double left = Margin + metrics.horizontalAdvance(QStringLiteral("-8,888E-88")) + 4;
  const double bottom = size_.height() - Margin - 2 * metrics.height() - 4;
  const double right = size_.width() - Margin - 8;
  area_ = QRectF(left, top, std::max(1.0, right - left), std::max(1.0, bottom - top));
}

// Linear on both axes and without limits: a point outside the ranges lands outside the area.
// Segment and PaintCurve therefore bound far values first, and the clip set in Paint cuts the
// rest.
QPointF ConstructionChart::At(Extended x, Extended y) const {
  const double sx = static_cast<double>((x - xFrom_) / (xTo_ - xFrom_));
  const double sy = static_cast<double>((y - yLow_) / (yHigh_ - yLow_));
  return {area_.left() + sx * area_.width(), area_.bottom() - sy * area_.height()};
}

QImage ConstructionChart::Image() const {
  return PaintedImage(size_, [this](QPainter& painter) { Paint(painter); });
}

void ConstructionChart::Paint(QPainter& painter) const {
  painter.save();
  const double top = PaintGround(painter, size_, font_, title_);
  const QFontMetricsF metrics(font_, painter.device());
  painter.setPen(TextColour);
  painter.drawText(QPointF(Margin, top + metrics.ascent()), caption_);
  PaintAxes(painter);
  // The axis labels and the caption lie outside the area, so the clip comes after them.
  painter.setClipRect(area_);
  if (cobweb_) {
    PaintCobweb(painter);
  } else {
    PaintCurve(painter, curve_.f, CurveColour);
    PaintSteps(painter);
  }
  painter.restore();
}

void ConstructionChart::PaintAxes(QPainter& painter) const {
  const QFontMetricsF metrics(font_, painter.device());
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(FrameColour, 0));
  painter.drawRect(area_);
  // y = 0, and the ends of the bracket, named below the area.
  painter.setPen(QPen(AxisColour, 1));
  // For F the axis is within the scale by construction; for the cobweb it is drawn just when the x
  // range has 0 inside it.
  if (yLow_ < 0 && yHigh_ > 0) {
    painter.drawLine(At(xFrom_, 0), At(xTo_, 0));
  }
  QPen dotted(AxisColour, 1);
  dotted.setDashPattern({2, 3});
  painter.setPen(dotted);
  for (const auto& [end, name] :
       {std::pair{a_, QStringLiteral("a")}, std::pair{b_, QStringLiteral("b")}}) {
    const double x = At(end, 0).x();
    painter.setPen(dotted);
    painter.drawLine(QPointF(x, area_.top()), QPointF(x, area_.bottom()));
    painter.setPen(TextColour);
    const QString label = name + QStringLiteral(" = ") + Text(NumberToText(end));
    painter.drawText(
        QPointF(x - metrics.horizontalAdvance(label) / 2, area_.bottom() + 2 + metrics.ascent()),
        label);
  }
  painter.setPen(TextColour);
  const QString high = Text(SignificantValue(yHigh_));
  const QString low = Text(SignificantValue(yLow_));
  painter.drawText(QPointF(Margin, area_.top() + metrics.ascent()), high);
  painter.drawText(QPointF(Margin, area_.bottom()), low);
  const QString name = cobweb_ ? QStringLiteral("y") : QStringLiteral("F(x)");
  painter.drawText(QPointF(Margin, area_.center().y()), name);
  painter.drawText(QPointF(area_.right() - metrics.horizontalAdvance(QStringLiteral("x")),
                           area_.bottom() + 2 + 2 * metrics.height()),
                   QStringLiteral("x"));
}

void ConstructionChart::PaintCurve(QPainter& painter,
                                   const std::vector<std::array<Extended, 2>>& points,
                                   const QColor& colour) const {
  painter.setPen(QPen(colour, 1.5));
  painter.setBrush(Qt::NoBrush);
  // Samples missing between two (where F fails) break the curve.
  const Extended spacing = (xTo_ - xFrom_) / 400;
  QPainterPath path;
  bool open = false;
  Extended previous = 0;
  for (const auto& [x, y] : points) {
    // Far outside, the values are drawn at the edge of what a painter takes.
    const Extended span = yHigh_ - yLow_;
    const Extended shown = std::clamp(y, yLow_ - 50 * span, yHigh_ + 50 * span);
    const QPointF at = At(x, shown);
    if (open && x - previous <= 1.5L * spacing) {
      path.lineTo(at);
    } else {
      path.moveTo(at);
    }
    open = true;
    previous = x;
  }
  painter.drawPath(path);
}

void ConstructionChart::Segment(QPainter& painter, Extended x1, Extended y1, Extended x2,
                                Extended y2) const {
  // An infinite or NaN coordinate has no place in the picture, so the whole line is left out.
  if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return;
  // A line reaching far beyond the area is cut where a painter still draws
  // it exactly: a hundred times the area's size out.
  const Extended span = 100 * std::max(xTo_ - xFrom_, yHigh_ - yLow_);
  const auto bound = [&](Extended v, Extended low, Extended high) {
    return std::clamp(v, low - span, high + span);
  };
  painter.drawLine(At(bound(x1, xFrom_, xTo_), bound(y1, yLow_, yHigh_)),
                   At(bound(x2, xFrom_, xTo_), bound(y2, yLow_, yHigh_)));
}

void ConstructionChart::PaintSteps(QPainter& painter) const {
  const LabMethodStyle& style = LabStyle(method_.method);
  const QFontMetricsF metrics(font_, painter.device());
  const std::vector<LabStep>& steps = method_.steps;
  // Steps returns 1 for a method without steps, so the count is limited by the real number and the
  // loop is then skipped.
  const int count = std::min<int>(shown_, static_cast<int>(steps.size()));
  for (int i = 0; i < count; ++i) {
    const LabStep& step = steps[static_cast<std::size_t>(i)];
    // Taken from all steps, not just the shown ones, so that the last step shown can already draw
    // the line to the point it leads to. The final step of the method has none.
    const LabStep* next =
        i + 1 < static_cast<int>(steps.size()) ? &steps[static_cast<std::size_t>(i + 1)] : nullptr;
    // Earlier steps paler, the last one shown in full colour.
    QColor colour = style.colour;
    if (i + 1 < count) colour.setAlpha(110);
    QPen pen(colour, i + 1 == count ? 1.8 : 1.2);
    QPen dotted(colour, 1);
    dotted.setDashPattern({2, 3});
    painter.setPen(pen);
    switch (method_.method) {
      case LabMethod::Newton:
      case LabMethod::ModifiedNewton:
        // The tangent needs no derivative here, as it meets the axis at the next point: for F = x²
        // - 2 at x = 2 it runs from (2, 2) to (1.5, 0), which has the slope 4.
        if (step.f && next) Segment(painter, step.x, *step.f, next->x, 0);
        break;
      case LabMethod::TextbookChords:
        if (step.f && method_.fixedEnd && method_.fixedValue) {
          Segment(painter, *method_.fixedEnd, *method_.fixedValue, step.x, *step.f);
        }
        break;
      case LabMethod::Secant:
        // The line through the last two points meets the axis at the next one, so its start and
        // that zero are enough to draw it.
        if (step.previous && step.fa && next)
          Segment(painter, *step.previous, *step.fa, next->x, 0);
        break;
      case LabMethod::Chords:
        if (step.a && step.b && step.fa && step.fb)
          Segment(painter, *step.a, *step.fa, *step.b, *step.fb);
        break;
      case LabMethod::Combined:
        if (step.a && step.b && step.fa && step.fb) {
          Segment(painter, *step.a, *step.fa, *step.b, *step.fb);
          // The second line starts on the curve at b and meets the axis at the b of the next step,
          // the new end on that side.
          if (next && next->b) Segment(painter, *step.b, *step.fb, *next->b, 0);
        }
        break;
      case LabMethod::Bisection:
        if (step.a && step.b) {
          QPen bar(colour, 4);
          // A flat cap ends the thick bar exactly at a and b; a square one would make the bracket
          // look wider.
          bar.setCapStyle(Qt::FlatCap);
          painter.setPen(bar);
          Segment(painter, *step.a, 0, *step.b, 0);
          painter.setPen(pen);
        }
        break;
      // Paint sends this method to PaintCobweb, so nothing is drawn for it here.
      case LabMethod::Iteration:
        break;
    }
    // The point the step gives: on the axis, joined to F there.
    const bool onAxis = method_.method != LabMethod::Bisection;
    // Here the vertical belongs to the next point, where the line just drawn meets the axis.
    // Bisection and the search's chords draw it at the step's own point further down, and the
    // combined method has none.
    if (next && onAxis && method_.method != LabMethod::Chords &&
        method_.method != LabMethod::Combined) {
      painter.setPen(dotted);
      if (next->f) Segment(painter, next->x, 0, next->x, *next->f);
    }
    if (step.f) {
      painter.setPen(dotted);
      if (!onAxis || method_.method == LabMethod::Chords)
        Segment(painter, step.x, 0, step.x, *step.f);
      PaintMarker(painter, style.marker, At(step.x, *step.f), colour, false);
    }
    if (i + 1 == count) {
      painter.setPen(TextColour);
      const QPointF at = At(step.x, 0);
      // The name goes just below the axis, and to the last step shown alone, as names of close
      // points would cover one another.
      painter.drawText(QPointF(at.x() - 6, at.y() + metrics.ascent() + 2), PointName(step.k));
    }
  }
}

void ConstructionChart::PaintCobweb(QPainter& painter) const {
  const LabMethodStyle& style = LabStyle(method_.method);
  QPen diagonal(DiagonalColour, 1);
  diagonal.setDashPattern({5, 4});
  painter.setPen(diagonal);
  Segment(painter, xFrom_, xFrom_, xTo_, xTo_);
  PaintCurve(painter, curve_.phi, CurveColour);
  const std::vector<LabStep>& steps = method_.steps;
  const int count = std::min<int>(shown_, static_cast<int>(steps.size()));
  for (int i = 0; i < count; ++i) {
    const LabStep& step = steps[static_cast<std::size_t>(i)];
    // A step without a value of φ has no lines to draw; the steps after it still get theirs.
    if (!step.phi) continue;
    QColor colour = style.colour;
    if (i + 1 < count) colour.setAlpha(110);
    painter.setPen(QPen(colour, i + 1 == count ? 1.8 : 1.2));
    // Up (or down) to the curve, across to the diagonal.
    Segment(painter, step.x, step.x, step.x, *step.phi);
    // The line ends on the diagonal at (φ(x), φ(x)), where the next step's vertical begins: from x
    // = 1 with φ(1) = 0.5 it goes from (1, 1) to (1, 0.5), then to (0.5, 0.5), and the next x is
    // 0.5.
    Segment(painter, step.x, *step.phi, *step.phi, *step.phi);
    PaintMarker(painter, style.marker, At(step.x, *step.phi), colour, false);
  }
}

}  // namespace tracelon

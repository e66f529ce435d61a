/*
 * Draws the pieces of a chart through QPainter: background and title, line pens, markers and
 * powers of ten. PaintedImage creates the raster and lends its painter to a callback. PaintGround
 * must come before other drawing, since it fills the whole area, and it returns the height where
 * the title ends. PowerOfTenWidth measures what PaintPowerOfTen draws, so both need the same two
 * fonts. The painting functions don't save the painter's state: pens, brushes and fonts set here
 * stay set for the caller.
 */
#include "roots/ChartPainting.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace tracelon::chart {

namespace {

// The corners of a regular polygon of `corners` around `at`, the first at
// the top, every other one at `inner` of the radius for a star.
QPolygonF Polygon(const QPointF& at, int corners, double radius, double inner = 1) {
  QPolygonF polygon;
  for (int i = 0; i < corners; ++i) {
    // Screen y grows downwards, so -pi/2 is the top and the corners run clockwise.
    const double angle = -std::numbers::pi / 2 + 2 * std::numbers::pi * i / corners;
    const double r = i % 2 == 1 ? radius * inner : radius;
    polygon << at + QPointF(r * std::cos(angle), r * std::sin(angle));
  }
  return polygon;
}

// "−3" with the minus sign of print.
QString ExponentText(int decade) {
  return decade < 0 ? QString(QChar(0x2212)) + QString::number(-decade) : QString::number(decade);
}

}  // namespace

QPen LinePen(const QColor& colour, bool dotted) {
  QPen pen(colour, LineWidth);
  // Flat caps end each dash at its length; square caps would add half a pen width at both ends and
  // narrow the gaps.
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::RoundJoin);
  if (dotted) pen.setDashPattern({2, 2});
  return pen;
}

// A marker of its shape, filled in its colour or hollow on the ground.
void PaintMarker(QPainter& painter, ConvergenceChart::Marker marker, const QPointF& at,
                 const QColor& colour, bool hollow) {
  using Marker = ConvergenceChart::Marker;
  painter.setPen(QPen(colour, hollow ? LineWidth : 1));
  // A hollow marker is filled with the background colour, not left open, so lines already painted
  // beneath it don't show through.
  painter.setBrush(hollow ? ConvergenceChart::Background : colour);
  const double r = MarkerRadius;
  switch (marker) {
    case Marker::Circle:
      painter.drawEllipse(at, r, r);
      break;
    case Marker::Square:
      painter.drawRect(QRectF(at.x() - r, at.y() - r, 2 * r, 2 * r));
      break;
    case Marker::Diamond:
      painter.drawPolygon(Polygon(at, 4, r * 1.35));
      break;
    case Marker::Triangle:
      // The shift down balances the triangle about the point: its tip lies 1.15 r above and its
      // base 0.95 r below.
      painter.drawPolygon(Polygon(at + QPointF(0, r * 0.25), 3, r * 1.4));
      break;
    case Marker::Hexagon:
      painter.drawPolygon(Polygon(at, 6, r * 1.15));
      break;
    case Marker::Star:
      // Ten corners alternating between the full radius and 0.45 of it make five points.
      painter.drawPolygon(Polygon(at, 10, r * 1.5, 0.45));
      break;
    case Marker::Cross:
    case Marker::Plus: {
      // Lines only, a little heavier than the outline of the others.
      painter.setPen(QPen(colour, 2));
      // The diagonal arms of the cross reach about 1.27 r from the centre, close to the 1.2 r of
      // the plus.
      const double d = marker == Marker::Cross ? r * 0.9 : r * 1.2;
      if (marker == Marker::Cross) {
        painter.drawLine(at + QPointF(-d, -d), at + QPointF(d, d));
        painter.drawLine(at + QPointF(-d, d), at + QPointF(d, -d));
      } else {
        painter.drawLine(at + QPointF(-d, 0), at + QPointF(d, 0));
        painter.drawLine(at + QPointF(0, -d), at + QPointF(0, d));
      }
      break;
    }
  }
}

// A triangle pointing down, its tip at `at`.
void PaintZeroMarker(QPainter& painter, const QPointF& at, const QColor& colour) {
  painter.setPen(QPen(colour, 1));
  painter.setBrush(colour);
  painter.drawPolygon(QPolygonF{{at.x() - ZeroMarkerHalfWidth, at.y() - ZeroMarkerHeight},
                                {at.x() + ZeroMarkerHalfWidth, at.y() - ZeroMarkerHeight},
                                at});
}

// The least of 1, 2, 5, 10, 20, 50, ... that is at least `least`.
int RoundStep(double least) {
  int step = 1;
  // For 7, the first round ends at 5 and the second stops at 10. A least of 1 or below gives 1;
  // the bound on scale keeps the products within int, with 500000000 the largest step.
  for (int scale = 1; step < least && scale <= 100000000; scale *= 10) {
    for (int factor : {1, 2, 5}) {
      step = factor * scale;
      if (step >= least) break;
    }
  }
  return step;
}

QImage PaintedImage(const QSize& size, const std::function<void(QPainter&)>& paint) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(ConvergenceChart::Background);
  QPainter painter(&image);
  paint(painter);
  // The painter must let go of the image before it is returned.
  painter.end();
  return image;
}

double PaintGround(QPainter& painter, const QSize& size, const QFont& font, const QString& title) {
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.fillRect(QRect(QPoint(0, 0), size), ConvergenceChart::Background);
  painter.setFont(font);
  if (title.isEmpty()) return Margin;
  const QFontMetricsF metrics(font, painter.device());
  painter.setPen(TextColour);
  // drawText takes the baseline, hence the ascent below the margin.
  painter.drawText(QPointF(Margin, Margin + metrics.ascent()), title);
  return Margin + metrics.height() + 2;
}

QFont SmallFont(const QFont& font) {
  QFont small(font);
  // A QFont is sized in points or in pixels, and the unused measure reads -1.
  if (font.pointSizeF() > 0) {
    small.setPointSizeF(font.pointSizeF() * 0.75);
  } else if (font.pixelSize() > 0) {
    // Whole-number division turns 10 into 7 and 1 into 0, which is no valid pixel size, hence the
    // minimum.
    small.setPixelSize(std::max(1, font.pixelSize() * 3 / 4));
  }
  return small;
}

double PowerOfTenWidth(const QFont& font, const QFont& small, int decade) {
  // Gives the metrics an image's resolution, as in PaintedImage, without needing a painter.
  const QImage probe(1, 1, QImage::Format_RGB32);
  return QFontMetricsF(font, &probe).horizontalAdvance(QStringLiteral("10")) +
         QFontMetricsF(small, &probe).horizontalAdvance(ExponentText(decade));
}

void PaintPowerOfTen(QPainter& painter, const QFont& font, const QFont& small, int decade,
                     double right, double row) {
  const QFontMetricsF metrics(font, painter.device());
  const QFontMetricsF smallMetrics(small, painter.device());
  const QString exponent = ExponentText(decade);
  // Centres the text on row: with ascent 12 and descent 4 the baseline is row + 4, and the text
  // spans row - 8 to row + 8.
  const double base = row + metrics.ascent() / 2 - metrics.descent() / 2;
  // Placed from right to left, so labels with exponents of different widths share their right
  // edge.
  const double exponentLeft = right - smallMetrics.horizontalAdvance(exponent);
  const double tenLeft = exponentLeft - metrics.horizontalAdvance(QStringLiteral("10"));
  painter.setFont(font);
  painter.drawText(QPointF(tenLeft, base), QStringLiteral("10"));
  painter.setFont(small);
  painter.drawText(QPointF(exponentLeft, base - metrics.ascent() * 0.45), exponent);
  painter.setFont(font);
}

}  // namespace tracelon::chart

// What the charts of the root search and of the method lab draw alike: the
// sizes and colours of their frames, lines and markers, the markers of the
// methods, and the powers of ten of their logarithmic scales. QPainter,
// antialiased where the caller has it so.
#pragma once

#include <QColor>
#include <QFont>
#include <QPen>
#include <QPointF>
#include <QString>
#include <functional>

#include "roots/ConvergenceChart.h"

class QImage;
class QPainter;
class QSize;

namespace tracelon::chart {

inline const QColor TextColour{Qt::black};
inline const QColor FrameColour{0x40, 0x40, 0x40};
inline const QColor GridColour{0xe2, 0xe2, 0xe2};

inline constexpr double Margin = 6;
inline constexpr double TickLength = 4;
inline constexpr double MarkerRadius = 3.5;
inline constexpr double ZeroMarkerHalfWidth = 5;
inline constexpr double ZeroMarkerHeight = 8;
inline constexpr double LineWidth = 1.5;
inline constexpr double SampleWidth = 24;  // a legend entry's sample of line

// A line of a chart, solid or dotted, LineWidth wide.
QPen LinePen(const QColor& colour, bool dotted);
// A marker of its shape around `at`, filled in its colour or hollow on the
// white ground.
void PaintMarker(QPainter& painter, ConvergenceChart::Marker marker, const QPointF& at,
                 const QColor& colour, bool hollow);
// A triangle pointing down, its tip at `at`: a value exactly 0.
void PaintZeroMarker(QPainter& painter, const QPointF& at, const QColor& colour);

// The picture of `size` on the white ground with what `paint` draws.
QImage PaintedImage(const QSize& size, const std::function<void(QPainter&)>& paint);
// The start of a chart's painting: antialiased, the white ground of `size`,
// `font`, and `title` (when not empty) on the first line; the row below it.
double PaintGround(QPainter& painter, const QSize& size, const QFont& font, const QString& title);

// The least of 1, 2, 5, 10, 20, 50, ... that is at least `least`.
int RoundStep(double least);
// The font of the exponents, three quarters of `font`.
QFont SmallFont(const QFont& font);
// "10" and the exponent ("−3" with the minus sign of print) as drawn, right
// against `right`, level with `row`.
double PowerOfTenWidth(const QFont& font, const QFont& small, int decade);
void PaintPowerOfTen(QPainter& painter, const QFont& font, const QFont& small, int decade,
                     double right, double row);

}  // namespace tracelon::chart

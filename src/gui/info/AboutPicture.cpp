/*
 * Paints a fixed plot of sin(x) and 0.35x into an image, with dashed lines where they cross.
 * Column and Row turn plane coordinates into pixels, and the grid, axes, curves and root marks go
 * through them, so changing the plane's limits moves them together. Later strokes cover earlier
 * ones, so the drawing order is part of the result.
 */
#include "gui/info/AboutPicture.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <functional>
#include <vector>

namespace tracelon {

namespace {

// The plot inside the picture, in pixels, and the plane it shows.
constexpr double Left = 8;
constexpr double Top = 8;
constexpr double Right = 92;
constexpr double Bottom = 121;
constexpr double XMin = -3.5;
constexpr double XMax = 3.5;
constexpr double YMin = -1.6;
constexpr double YMax = 1.6;

double Column(double x) { return Left + (x - XMin) / (XMax - XMin) * (Right - Left); }
// Subtracts because pixel rows grow downwards: y = 1.6 gives 8, the top, and y = -1.6 gives 121.
double Row(double y) { return Bottom - (y - YMin) / (YMax - YMin) * (Bottom - Top); }

double Red(double x) { return std::sin(x); }
double Blue(double x) { return 0.35 * x; }

// Joins 141 points by straight lines; they lie 0.05 apart in x, or 0.6 pixel, so the corners do
// not show.
QPainterPath Curve(const std::function<double(double)>& f) {
  QPainterPath path;
  constexpr int Steps = 140;
  for (int i = 0; i <= Steps; ++i) {
    double x = XMin + (XMax - XMin) * i / Steps;
    QPointF point(Column(x), Row(f(x)));
    if (i == 0) {
      path.moveTo(point);
    } else {
      path.lineTo(point);
    }
  }
  return path;
}

// The crossings of the two curves, by bisection on each sign change of
// their difference.
std::vector<double> Crossings() {
  auto difference = [](double x) { return Red(x) - Blue(x); };
  std::vector<double> roots;
  constexpr int Steps = 70;
  double h = (XMax - XMin) / Steps;
  // Each step is 0.1 wide. Two crossings inside one step would leave the signs at its ends equal
  // and both would be missed.
  for (int i = 0; i < Steps; ++i) {
    double a = XMin + h * i;
    double b = a + h;
    if (difference(a) == 0) roots.push_back(a);
    if (difference(a) * difference(b) >= 0) continue;
    // 40 halvings shrink the 0.1 interval to about 1e-13, far below a pixel.
    for (int k = 0; k < 40; ++k) {
      double m = (a + b) / 2;
      if (difference(a) * difference(m) <= 0) {
        b = m;
      } else {
        a = m;
      }
    }
    roots.push_back((a + b) / 2);
  }
  return roots;
}

}  // namespace

QImage DrawAboutPicture() {
  QImage image(AboutPictureWidth, AboutPictureHeight, QImage::Format_RGB32);
  image.fill(QColor(0xf4, 0xf1, 0xe6));
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);

  // Sheet with a grid.
  QRectF sheet(Left, Top, Right - Left, Bottom - Top);
  painter.fillRect(sheet, Qt::white);
  painter.setClipRect(sheet);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(QPen(QColor(0xc8, 0xd2, 0xdc), 1));
  for (int x = -3; x <= 3; ++x) {
    int column = qRound(Column(x));
    painter.drawLine(column, int(Top), column, int(Bottom));
  }
  // 0.5 is exact in binary, so the sum reaches 1.5 exactly and the last line is drawn.
  for (double y = -1.5; y <= 1.5; y += 0.5) {
    int row = qRound(Row(y));
    painter.drawLine(int(Left), row, int(Right), row);
  }

  // Root marks under the axes and the curves.
  painter.setPen(QPen(QColor(0x1a, 0x8a, 0x3a), 1, Qt::DashLine));
  // The outer crossings, near x = -2.24 and 2.24, land on columns 23 and 77.
  for (double root : Crossings()) {
    int column = qRound(Column(root));
    painter.drawLine(column, int(Top), column, int(Bottom));
  }

  // Axes with arrows.
  int originColumn = qRound(Column(0));
  int originRow = qRound(Row(0));
  painter.setPen(QPen(QColor(0x20, 0x28, 0x30), 1));
  painter.drawLine(int(Left), originRow, int(Right), originRow);
  painter.drawLine(originColumn, int(Top), originColumn, int(Bottom));
  painter.setRenderHint(QPainter::Antialiasing);
  painter.drawLine(QPointF(Right - 1, originRow), QPointF(Right - 5, originRow - 3));
  painter.drawLine(QPointF(Right - 1, originRow), QPointF(Right - 5, originRow + 3));
  painter.drawLine(QPointF(originColumn, Top + 1), QPointF(originColumn - 3, Top + 5));
  painter.drawLine(QPointF(originColumn, Top + 1), QPointF(originColumn + 3, Top + 5));

  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(QColor(0x20, 0x50, 0xd8), 2.2, Qt::SolidLine, Qt::RoundCap));
  painter.drawPath(Curve(Blue));
  painter.setPen(QPen(QColor(0xd8, 0x20, 0x2a), 2.2, Qt::SolidLine, Qt::RoundCap));
  painter.drawPath(Curve(Red));
  // The outer frame lies outside the sheet and would be cut away by the clip.
  painter.setClipping(false);

  // Frame of the sheet and of the picture.
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(QPen(QColor(0x3a, 0x4a, 0x5c), 1));
  painter.drawRect(QRect(int(Left), int(Top), int(Right - Left), int(Bottom - Top)));
  // A one-pixel outline reaches one pixel past the given width and height, hence the -1 to keep it
  // inside the image.
  painter.drawRect(QRect(0, 0, AboutPictureWidth - 1, AboutPictureHeight - 1));
  return image;
}

}  // namespace tracelon

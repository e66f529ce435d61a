// Reading the charts' pictures in the tests: the pixel a point falls in, and
// whether a colour is near a point, near enough for antialiased edges.
#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QPointF>
#include <cmath>
#include <cstdlib>

namespace tracelon::testing {

inline QPoint PixelOf(const QPointF& at) {
  return {static_cast<int>(std::floor(at.x())), static_cast<int>(std::floor(at.y()))};
}

// Whether a pixel around `at` (in a square of 2 * reach + 1) has the colour.
inline bool AnyNear(const QImage& image, const QPointF& at, int reach, const QColor& colour) {
  const QPoint centre = PixelOf(at);
  for (int dy = -reach; dy <= reach; ++dy) {
    for (int dx = -reach; dx <= reach; ++dx) {
      const QColor pixel = image.pixelColor(centre.x() + dx, centre.y() + dy);
      if (std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green()) +
              std::abs(pixel.blue() - colour.blue()) <
          60) {
        return true;
      }
    }
  }
  return false;
}

}  // namespace tracelon::testing

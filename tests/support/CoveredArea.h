// How much of some rectangles a window's frame covers, and the least that a
// frame of its size could cover anywhere on an area: the yardstick for a
// window that is to leave others in view.
#pragma once

#include <QRect>
#include <QSize>
#include <algorithm>
#include <limits>
#include <vector>

namespace tracelon::testing {

inline qint64 CoveredArea(const QRect& frame, const std::vector<QRect>& shown) {
  qint64 covered = 0;
  for (const QRect& rect : shown) {
    const QRect both = frame.intersected(rect);
    if (!both.isEmpty()) covered += qint64{both.width()} * both.height();
  }
  return covered;
}

// Tried at every place where the frame lies wholly on the area (at its upper
// left corner when it is larger).
inline qint64 LeastCoveredArea(const QSize& outer, const QRect& area,
                               const std::vector<QRect>& shown) {
  qint64 least = std::numeric_limits<qint64>::max();
  const int lastLeft = std::max(area.left(), area.right() + 1 - outer.width());
  const int lastTop = std::max(area.top(), area.bottom() + 1 - outer.height());
  for (int top = area.top(); top <= lastTop; ++top) {
    for (int left = area.left(); left <= lastLeft; ++left) {
      least = std::min(least, CoveredArea(QRect(QPoint(left, top), outer), shown));
    }
  }
  return least;
}

}  // namespace tracelon::testing

#include "gui/WindowPlacer.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "gui/WindowFrame.h"

namespace tracelon {

namespace {

// How often and how long the placer looks for the frame, and how many looks
// it keeps on after the window has appeared with its frame known, for a
// frame that changes once more.
constexpr int PollMs = 10;
constexpr int MaxPolls = 150;
constexpr int PollsAfterSettled = 3;

QRect FreeArea(const QWidget& window) {
  QScreen* screen = window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->availableGeometry() : QRect();
}

// The part of `a` that `b` covers, in square pixels.
qint64 Covered(const QRect& a, const QRect& b) {
  const QRect both = a.intersected(b);
  return both.isEmpty() ? 0 : qint64{both.width()} * both.height();
}

}  // namespace

QMarginsF WindowPlacer::FrameOf(const QWidget& window) {
  if (const std::optional<QMarginsF> extents = FrameExtents(window)) return *extents;
  const QRect frame = window.frameGeometry();
  const QRect client = window.geometry();
  return QMarginsF(client.left() - frame.left(), client.top() - frame.top(),
                   frame.right() - client.right(), frame.bottom() - client.bottom());
}

QSize WindowPlacer::FrameSize(const QMarginsF& frame) {
  return {qRound(frame.left() + frame.right()), qRound(frame.top() + frame.bottom())};
}

QMargins WindowPlacer::WholeFrame(const QMarginsF& frame) {
  const auto up = [](qreal side) { return static_cast<int>(std::ceil(side)); };
  return {up(frame.left()), up(frame.top()), up(frame.right()), up(frame.bottom())};
}

QRect WindowPlacer::FrameRect(const QWidget& window) {
  return window.geometry().marginsAdded(WholeFrame(FrameOf(window)));
}

void WindowPlacer::Place(QWidget& window, Where where, QSize outer) {
  new WindowPlacer(window, std::move(where), outer);
}

QPoint WindowPlacer::Centred(const QSize& outer, const QRect& screenArea) {
  return {screenArea.x() + (screenArea.width() - outer.width()) / 2,
          screenArea.y() + (screenArea.height() - outer.height()) / 2};
}

WindowPlacer::Where WindowPlacer::At(QPoint place) {
  return [place](const QSize&, const QRect&) { return place; };
}

QPoint WindowPlacer::Beside(const QRect& anchor, const QSize& outer, const QRect& screenArea) {
  const int roomRight = screenArea.right() - anchor.right();
  const int roomLeft = anchor.left() - screenArea.left();
  int left = 0;
  if (roomRight >= outer.width()) {
    left = anchor.right() + 1;
  } else if (roomLeft >= outer.width()) {
    left = anchor.left() - outer.width();
  } else if (roomRight >= roomLeft) {
    left = screenArea.right() + 1 - outer.width();
  } else {
    left = screenArea.left();
  }
  return Inside({left, anchor.top()}, outer, screenArea);
}

QPoint WindowPlacer::LeastCovering(const QSize& outer, const QRect& screenArea,
                                   const std::vector<QRect>& keepInView, QPoint preferred) {
  // The best place has each edge on an edge of the area, against an edge of
  // a rectangle to keep in view, or where it is preferred.
  std::vector<int> lefts = {preferred.x(), screenArea.left(),
                            screenArea.right() + 1 - outer.width()};
  std::vector<int> tops = {preferred.y(), screenArea.top(),
                           screenArea.bottom() + 1 - outer.height()};
  for (const QRect& shown : keepInView) {
    lefts.insert(lefts.end(), {shown.left() - outer.width(), shown.right() + 1});
    tops.insert(tops.end(), {shown.top() - outer.height(), shown.bottom() + 1});
  }
  const QPoint start = Inside(preferred, outer, screenArea);
  QPoint best = start;
  qint64 bestCovered = std::numeric_limits<qint64>::max();
  int bestDistance = std::numeric_limits<int>::max();
  for (int left : lefts) {
    for (int top : tops) {
      const QPoint place = Inside({left, top}, outer, screenArea);
      const QRect frame(place, outer);
      qint64 covered = 0;
      for (const QRect& shown : keepInView) covered += Covered(frame, shown);
      const int distance = (place - start).manhattanLength();
      if (covered < bestCovered || (covered == bestCovered && distance < bestDistance)) {
        best = place;
        bestCovered = covered;
        bestDistance = distance;
      }
    }
  }
  return best;
}

QPoint WindowPlacer::Inside(QPoint place, const QSize& outer, const QRect& screenArea) {
  const int left =
      std::max(screenArea.left(), std::min(place.x(), screenArea.right() + 1 - outer.width()));
  const int top =
      std::max(screenArea.top(), std::min(place.y(), screenArea.bottom() + 1 - outer.height()));
  return {left, top};
}

WindowPlacer::WindowPlacer(QWidget& window, Where where, QSize outer)
    : QObject(&window), window_(window), where_(std::move(where)), outer_(outer) {
  poll_.setInterval(PollMs);
  connect(&poll_, &QTimer::timeout, this, &WindowPlacer::Poll);
  window_.installEventFilter(this);
  if (window_.isVisible()) {
    Apply();
    poll_.start();
  }
}

bool WindowPlacer::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &window_ && event->type() == QEvent::Show && !poll_.isActive() && polls_ == 0) {
    // The window handles its show first: it may take its final size there.
    static_cast<QObject&>(window_).event(event);
    Apply();
    poll_.start();
    return true;
  }
  return QObject::eventFilter(watched, event);
}

void WindowPlacer::Poll() {
  Apply();
  ++polls_;
  const QWindow* handle = window_.windowHandle();
  // Without a window manager no frame comes; with one, it is known once the
  // window manager has told its extents.
  const bool frameKnown = !WindowManagerRuns() || FrameExtents(window_).has_value();
  if (handle != nullptr && handle->isExposed() && frameKnown) ++settledPolls_;
  if (settledPolls_ >= PollsAfterSettled || polls_ >= MaxPolls || !window_.isVisible()) {
    poll_.stop();
    window_.removeEventFilter(this);
  }
}

void WindowPlacer::FitArea(const QSize& frame, const QRect& area) {
  if (window_.minimumSize() == window_.maximumSize() || area.isEmpty()) return;
  const QSize room = (area.size() - frame).expandedTo(QSize(1, 1));
  const QSize smallest = window_.minimumSize().boundedTo(room);
  if (smallest != window_.minimumSize()) window_.setMinimumSize(smallest);
  // The size only for a frame not fitted yet: what the user makes of it
  // meanwhile stays.
  if (frame == fittedFrame_) return;
  fittedFrame_ = frame;
  const QSize size = window_.size().boundedTo(room);
  if (size != window_.size()) window_.resize(size);
}

void WindowPlacer::Apply() {
  const bool told = FrameExtents(window_).has_value();
  const QMarginsF frame = FrameOf(window_);
  // The outer size waits for the frame: until the window appears it is not
  // known, and a guess would only make the window jump.
  const QWindow* handle = window_.windowHandle();
  if (outer_.isValid() && (told || (handle != nullptr && handle->isExposed()))) {
    const QSize frameSize = FrameSize(frame);
    const QSize client(std::max(outer_.width() - frameSize.width(), 1),
                       std::max(outer_.height() - frameSize.height(), 0));
    if (client != window_.size()) window_.resize(client);
  }
  const QRect area = FreeArea(window_);
  const QMargins whole = WholeFrame(frame);
  const QSize wholeSize(whole.left() + whole.right(), whole.top() + whole.bottom());
  FitArea(wholeSize, area);
  const QSize outer = window_.size() + wholeSize;
  const QPoint place = Inside(where_(outer, area), outer, area);
  if (told) {
    // Qt's own idea of the frame may be out of date: the client goes where
    // the frame that the window manager has told leaves it.
    const QPoint client = place + QPoint(whole.left(), whole.top());
    if (window_.geometry().topLeft() != client) window_.setGeometry(QRect(client, window_.size()));
  } else if (window_.frameGeometry().topLeft() != place) {
    window_.move(place);
  }
}

}  // namespace tracelon

#include "gui/WindowPlacer.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <utility>

namespace tracelon {

namespace {

// How often and how long the placer looks for the frame, and how many looks
// it keeps on after the window has appeared, for a frame that comes late.
constexpr int PollMs = 10;
constexpr int MaxPolls = 150;
constexpr int PollsAfterExposed = 3;

QRect FreeArea(const QWidget& window) {
  QScreen* screen = window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->availableGeometry() : QRect();
}

}  // namespace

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
  left = std::max(screenArea.left(), std::min(left, screenArea.right() + 1 - outer.width()));
  int top = std::min(anchor.top(), screenArea.bottom() + 1 - outer.height());
  top = std::max(top, screenArea.top());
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
  if (handle != nullptr && handle->isExposed()) ++exposedPolls_;
  if (exposedPolls_ >= PollsAfterExposed || polls_ >= MaxPolls || !window_.isVisible()) {
    poll_.stop();
    window_.removeEventFilter(this);
  }
}

void WindowPlacer::Apply() {
  // The outer size waits for the window to appear: until then the frame is
  // not known, and a guess would only make the window jump.
  const QWindow* handle = window_.windowHandle();
  if (outer_.isValid() && handle != nullptr && handle->isExposed()) {
    const QRect frame = window_.frameGeometry();
    const QSize client(std::max(outer_.width() - (frame.width() - window_.width()), 1),
                       std::max(outer_.height() - (frame.height() - window_.height()), 0));
    if (client != window_.size()) window_.resize(client);
  }
  const QRect frame = window_.frameGeometry();
  const QPoint place = where_(frame.size(), FreeArea(window_));
  if (frame.topLeft() != place) window_.move(place);
}

}  // namespace tracelon

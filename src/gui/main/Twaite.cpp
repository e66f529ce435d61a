#include "gui/main/Twaite.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <QWindow>
#include <algorithm>

#include "gui/WindowFrame.h"
#include "gui/WindowPlacer.h"

namespace tracelon {

namespace {
constexpr qint64 MaxMapWaitMs = 500;
}  // namespace

Twaite::Twaite(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowDoesNotAcceptFocus) {
  setObjectName(QStringLiteral("waite"));
  // A title bar alone: no window menu, no buttons.
  AskForFrame(*this, {.resizable = true});
  // The keyboard stays with the window the user works in.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setWindowTitle(QStringLiteral("Пожалуйста подождите..."));
  // Before the window system has framed the window its frame is unknown:
  // start with the whole outer size and no client height.
  resize(OuterWidth, 0);
}

void Twaite::ShowWaiting() {
  show();
  raise();
  // Map and draw the window now: the caller does not return to the event loop
  // until its work is done. Input stays queued for later. A window manager
  // frames the window before it is exposed; the frame then counts in the
  // outer size.
  QElapsedTimer clock;
  clock.start();
  QWindow* window = windowHandle();
  const bool framed = WindowManagerRuns();
  while (window && (!window->isExposed() || (framed && !FrameExtents(*this))) &&
         clock.elapsed() < MaxMapWaitMs) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QThread::msleep(2);
  }
  FitOuterSize();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void Twaite::CloseWaiting() { hide(); }

void Twaite::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  FitOuterSize();
}

void Twaite::FitOuterSize() {
  // The outer size counts the window system's frame; what is left of 281 x 37
  // is the client area (nothing but the title bar under most frames).
  const QMarginsF frame = WindowPlacer::FrameOf(*this);
  const QSize frameSize = WindowPlacer::FrameSize(frame);
  QSize client(std::max(OuterWidth - frameSize.width(), 1),
               std::max(OuterHeight - frameSize.height(), 0));
  if (client != size()) resize(client);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QSize outer(OuterWidth, OuterHeight);
    const QRect area = screen->availableGeometry();
    const QPoint place = WindowPlacer::Inside(WindowPlacer::Centred(outer, area), outer, area);
    // The client's corner, where the frame the window manager has drawn
    // leaves it.
    const QMargins whole = WindowPlacer::WholeFrame(frame);
    setGeometry(QRect(place + QPoint(whole.left(), whole.top()), size()));
  }
}

}  // namespace tracelon

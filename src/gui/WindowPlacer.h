// Where a top-level window goes on the screen, frame included. The window
// system frames a window only once it is shown, and only then is its outer
// size known: the placer puts the window where it belongs when it is first
// shown and again as soon as the frame is there.
#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QTimer>
#include <functional>

class QWidget;

namespace tracelon {

class WindowPlacer : public QObject {
  Q_OBJECT

 public:
  // The place of the frame's upper left corner for the window's outer size,
  // on the screen whose free area (without panels) is given.
  using Where = std::function<QPoint(const QSize& outer, const QRect& screenArea)>;

  // From the first show of `window` on, for as long as it takes the window
  // system to frame it: the window's outer size becomes `outer` (when valid;
  // the client area takes what the frame leaves) and its frame's corner goes
  // where `where` says. Once placed, the user may move the window freely.
  static void Place(QWidget& window, Where where, QSize outer = {});

  // The middle of the screen's free area.
  static QPoint Centred(const QSize& outer, const QRect& screenArea);
  // A fixed place, as given.
  static Where At(QPoint place);
  // Beside `anchor`'s frame: to its right, else to its left, else on the side
  // with more room; level with its top; always whole on the screen's free
  // area where it fits there.
  static QPoint Beside(const QRect& anchor, const QSize& outer, const QRect& screenArea);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  WindowPlacer(QWidget& window, Where where, QSize outer);
  void Apply();
  void Poll();

  QWidget& window_;
  Where where_;
  QSize outer_;
  QTimer poll_;
  int polls_ = 0;
  int exposedPolls_ = 0;
};

}  // namespace tracelon

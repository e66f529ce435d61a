// Where a top-level window goes on the screen, frame included. The window
// system frames a window only once it is shown, and only then is its outer
// size known: the placer puts the window where it belongs when it is first
// shown and again as soon as the window manager has said how large its frame
// is (FrameExtents, WindowFrame.h). Every window it places lies wholly on the
// screen's free area (without panels) wherever it fits there.
#pragma once

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QTimer>
#include <functional>
#include <vector>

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
  // where `where` says, moved onto the free area where it would reach past
  // it. A window that may be resized and is larger than the free area is
  // made smaller to fit, its minimum size too. Once placed, the user may move
  // the window freely.
  static void Place(QWidget& window, Where where, QSize outer = {});

  // The middle of the screen's free area.
  static QPoint Centred(const QSize& outer, const QRect& screenArea);
  // A fixed place, as given.
  static Where At(QPoint place);
  // Beside `anchor`'s frame: to its right, else to its left, else on the side
  // with more room; level with its top; always whole on the screen's free
  // area where it fits there.
  static QPoint Beside(const QRect& anchor, const QSize& outer, const QRect& screenArea);
  // The place on the free area where a frame of `outer` covers the least of
  // the rectangles in `keepInView` (none of them where the area has room),
  // the one nearest to `preferred` among equals.
  static QPoint LeastCovering(const QSize& outer, const QRect& screenArea,
                              const std::vector<QRect>& keepInView, QPoint preferred);
  // `place` moved the least onto the free area, so that a frame of `outer`
  // lies wholly on it; a frame larger than the area keeps its upper left
  // corner on it.
  static QPoint Inside(QPoint place, const QSize& outer, const QRect& screenArea);
  // The frame around the window: as the window manager has told it, else as
  // Qt knows it (nothing before the window is framed).
  static QMarginsF FrameOf(const QWidget& window);
  // The frame's width and height to the nearest pixel: what an outer size
  // leaves the client.
  static QSize FrameSize(const QMarginsF& frame);
  // The frame with each side rounded up: a window placed by it lies within
  // what it is placed in, also where its frame has half pixels.
  static QMargins WholeFrame(const QMarginsF& frame);
  // The window's frame on the screen, as FrameOf has it, rounded up.
  static QRect FrameRect(const QWidget& window);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  WindowPlacer(QWidget& window, Where where, QSize outer);
  void Apply();
  void Poll();
  // Makes a resizable window no larger than the free area leaves it.
  void FitArea(const QSize& frame, const QRect& area);

  QWidget& window_;
  Where where_;
  QSize outer_;
  QTimer poll_;
  int polls_ = 0;
  int settledPolls_ = 0;
  QSize fittedFrame_{-1, -1};  // the frame the window's size was last fitted for
};

}  // namespace tracelon

// The plot box on screen: shows a canvas 550 x 300, pixel for pixel. On a
// screen with a device pixel ratio above 1 every canvas pixel becomes a
// square of whole device pixels, never blended with its neighbours.
#pragma once

#include <QImage>
#include <QWidget>

namespace tracelon {

class Canvas;

class PlotImage : public QWidget {
  Q_OBJECT

 public:
  PlotImage(const Canvas& canvas, QWidget* parent);

  // The canvas as it stands, as an image of 550 x 300.
  QImage Picture() const;

 signals:
  void MouseMoved(int x, int y);                 // pixel position inside the box
  void Clicked();                                // left button pressed and released inside
  void PopupRequested(const QPoint& globalPos);  // right button

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  const Canvas& canvas_;
  bool leftPressed_ = false;
};

}  // namespace tracelon

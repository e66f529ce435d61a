#include "gui/main/PlotImage.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <bit>
#include <cmath>

#include "canvas/Canvas.h"

namespace tracelon {

PlotImage::PlotImage(const Canvas& canvas, QWidget* parent) : QWidget(parent), canvas_(canvas) {
  setFixedSize(Canvas::Width, Canvas::Height);
  setCursor(Qt::CrossCursor);
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

QImage PlotImage::Picture() const {
  static_assert(std::endian::native == std::endian::little,
                "a colour word's bytes are read as red, green, blue");
  // A colour word holds red, green and blue in its three low bytes: in memory
  // that is the byte order of RGBX8888.
  const auto& pixels = canvas_.Pixels();
  QImage view(reinterpret_cast<const uchar*>(pixels.data()), Canvas::Width, Canvas::Height,
              Canvas::Width * 4, QImage::Format_RGBX8888);
  return view.convertToFormat(QImage::Format_RGB32);
}

void PlotImage::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawImage(QRect(0, 0, Canvas::Width, Canvas::Height), Picture());
}

void PlotImage::mouseMoveEvent(QMouseEvent* event) {
  // The plot pixel under the pointer, also between device pixels.
  const QPointF at = event->position();
  emit MouseMoved(static_cast<int>(std::floor(at.x())), static_cast<int>(std::floor(at.y())));
}

void PlotImage::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) leftPressed_ = true;
}

void PlotImage::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !leftPressed_) return;
  leftPressed_ = false;
  if (rect().contains(event->position().toPoint())) emit Clicked();
}

void PlotImage::contextMenuEvent(QContextMenuEvent* event) {
  emit PopupRequested(event->globalPos());
}

}  // namespace tracelon

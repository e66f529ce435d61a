// A one-line label that keeps its whole text but draws only what fits in its
// width, ending in "…" where the text is longer; its tooltip then shows the
// whole text.
#pragma once

#include <QLabel>

namespace tracelon {

class ElidedLabel : public QLabel {
  Q_OBJECT

 public:
  explicit ElidedLabel(const QString& text, QWidget* parent = nullptr);

  // The text as drawn in the label's width now.
  QString ShownText() const;
  bool IsElided() const;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace tracelon

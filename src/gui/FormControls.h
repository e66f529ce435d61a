// Small helpers shared by the program's windows: controls at fixed places,
// and showing a window in front of the others.
#pragma once

#include <QRect>
#include <QString>

class QGroupBox;
class QLabel;
class QPushButton;
class QWidget;

namespace tracelon {

// A label named `name` at left, top inside `parent`, as wide and high as its
// text. When the text would reach past `right` (by default 4 pixels short of
// the parent's right edge) in the current font, the label's font is made
// smaller until the whole text fits.
QLabel* PlaceLabel(QWidget* parent, const char* name, const QString& text, int left, int top,
                   int right = -1);

// A flat group box named `name` at `geometry` inside `parent`: a single-line
// frame whose top edge runs through the middle of its caption, the caption
// near the left corner.
QGroupBox* PlaceGroup(QWidget* parent, const char* name, const QString& title,
                      const QRect& geometry);

// A push button named `name` with `text` at `geometry` inside `parent`.
QPushButton* PlaceButton(QWidget* parent, const char* name, const QString& text,
                         const QRect& geometry);

// Makes a top-level window visible without making it modal, restores it when
// minimised and brings it to the front; a visible window only comes forward.
void ShowInFront(QWidget& window);

// Has a top-level window sit in the middle of its screen's free area, frame
// included, when it is first shown.
void CentreOnScreen(QWidget& window);

}  // namespace tracelon

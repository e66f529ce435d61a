// The one control factory of the program's windows, and showing a window in
// front of the others. Every Place function makes a control named `name`
// inside `parent`; its last arguments give its place: left and top for a
// control as large as its text, a QRect (left, top, width, height in the
// parent's pixels) for a control of a fixed size.
#pragma once

#include <QRect>
#include <QString>
#include <initializer_list>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;

namespace tracelon {

// A label named `name` at left, top inside `parent`, as wide and high as its
// text. When the text would reach past `right` (by default 4 pixels short of
// the parent's right edge) in the current font, the label's font is made
// smaller until the whole text fits.
QLabel* PlaceLabel(QWidget* parent, const char* name, const QString& text, int left, int top,
                   int right = -1);
// A label at `place`, made wider where its text needs more.
QLabel* PlaceLabel(QWidget* parent, const char* name, const QString& text, const QRect& place);

// An edit, named for screen readers after the labels beside it (NameByLabels).
QLineEdit* PlaceEdit(QWidget* parent, const char* name, const QString& text, const QRect& place,
                     std::initializer_list<QLabel*> labels = {});

// Gives `control` the accessible name that screen readers announce for it:
// the texts of the labels beside it in their order, joined by a blank, without
// a closing colon ("1) F(x)=", "Формула 1"); the last label points to it.
void NameByLabels(QWidget& control, std::initializer_list<QLabel*> labels);

// A flat group box named `name` at `geometry` inside `parent`: a single-line
// frame whose top edge runs through the middle of its caption, the caption
// near the left corner.
QGroupBox* PlaceGroup(QWidget* parent, const char* name, const QString& title,
                      const QRect& geometry);

// A push button that Enter presses only where the window makes it its
// default button.
QPushButton* PlaceButton(QWidget* parent, const char* name, const QString& text,
                         const QRect& place);

// A flat button that shows its frame under the mouse, with a tooltip.
QToolButton* PlaceFlatButton(QWidget* parent, const char* name, const QString& text,
                             const QString& tip, const QRect& place);

// A sunken rule: horizontal where `place` is wider than high, else vertical.
QFrame* PlaceBevel(QWidget* parent, const char* name, const QRect& place);

// Makes a top-level window visible without making it modal, restores it when
// minimised and brings it to the front; a visible window only comes forward.
void ShowInFront(QWidget& window);

// Has a top-level window sit in the middle of its screen's free area, frame
// included, when it is first shown.
void CentreOnScreen(QWidget& window);

}  // namespace tracelon

/*
 * Builds child controls at fixed pixel positions and brings top-level windows forward. Each Place
 * function creates its widget with the given parent, which then owns and deletes it, so callers
 * must not delete the returned pointer while the parent lives. Nothing here calls show on a new
 * control: one added to a parent that is already visible stays hidden until the caller shows it.
 * Labels are made before the edit they describe, because PlaceEdit hands them to NameByLabels,
 * which reads their texts and links the last one to the edit.
 */
#include "gui/FormControls.h"

#include "gui/ProgramLook.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QToolButton>
#include <QWidget>
#include <algorithm>
#include <iterator>

#include "gui/WindowPlacer.h"

namespace tracelon {

namespace {

// Fonts are made no smaller than this to fit a label.
constexpr double SmallestPointSize = 6.0;
constexpr double PointSizeStep = 0.25;
constexpr int SmallestPixelSize = 8;

// One step smaller, or false when the font is as small as it may get.
bool MakeSmaller(QFont& font) {
  // A font set in pixels reports a point size of -1, so it falls through to the pixel branch. With
  // points, 6.25 still goes down to 6.0, and at 6.0 the answer is false with the font unchanged.
  if (font.pointSizeF() > 0) {
    if (font.pointSizeF() - PointSizeStep < SmallestPointSize) return false;
    font.setPointSizeF(font.pointSizeF() - PointSizeStep);
    return true;
  }
  if (font.pixelSize() - 1 < SmallestPixelSize) return false;
  font.setPixelSize(font.pixelSize() - 1);
  return true;
}

const char* const GroupStyle =
    "QGroupBox { border: 1px solid %1; margin-top: 6px; }"
    "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
    " left: 7px; padding: 0px 1px; }";

}  // namespace

QGroupBox* PlaceGroup(QWidget* parent, const char* name, const QString& title,
                      const QRect& geometry) {
  auto* group = new QGroupBox(title, parent);
  group->setObjectName(QString::fromLatin1(name));
  group->setStyleSheet(QString::fromLatin1(GroupStyle).arg(GroupFrameColour(group->palette())));
  group->setGeometry(geometry);
  return group;
}

QLabel* PlaceLabel(QWidget* parent, const char* name, const QString& text, int left, int top,
                   int right) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->move(left, top);
  label->adjustSize();
  // The parent needs its final width before this call: at 200 pixels wide the limit is 196, so a
  // label at left 150 may be 46 wide.
  if (right < 0) right = parent->width() - 4;
  QFont font = label->font();
  // Each pass measures again after the font change; the loop also ends when the smallest font is
  // reached, whatever the width is then.
  while (left + label->width() > right && MakeSmaller(font)) {
    label->setFont(font);
    label->adjustSize();
  }
  return label;
}

QLabel* PlaceLabel(QWidget* parent, const char* name, const QString& text, const QRect& place) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setGeometry(place.left(), place.top(), std::max(place.width(), label->sizeHint().width()),
                     place.height());
  return label;
}

QLineEdit* PlaceEdit(QWidget* parent, const char* name, const QString& text, const QRect& place,
                     std::initializer_list<QLabel*> labels) {
  auto* edit = new QLineEdit(text, parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setGeometry(place);
  // Without labels the call is skipped, as it would set an empty accessible name.
  if (labels.size() > 0) NameByLabels(*edit, labels);
  return edit;
}

void NameByLabels(QWidget& control, std::initializer_list<QLabel*> labels) {
  QStringList texts;
  for (QLabel* label : labels) texts << label->text().trimmed();
  QString name = texts.join(QLatin1Char(' '));
  // Only the colon at the very end goes: "A:" and "B:" give "A: B". The trim afterwards removes a
  // blank that stood before it.
  if (name.endsWith(QLatin1Char(':'))) name.chop(1);
  control.setAccessibleName(name.trimmed());
  if (labels.size() > 0) (*std::prev(labels.end()))->setBuddy(&control);
}

QPushButton* PlaceButton(QWidget* parent, const char* name, const QString& text,
                         const QRect& place) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(place);
  // In a dialog, push buttons are auto-default unless told otherwise, and Enter would press one
  // that has the focus.
  button->setAutoDefault(false);
  return button;
}

QToolButton* PlaceFlatButton(QWidget* parent, const char* name, const QString& text,
                             const QString& tip, const QRect& place) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setText(text);
  button->setToolTip(tip);
  button->setAutoRaise(true);
  button->setGeometry(place);
  return button;
}

QFrame* PlaceBevel(QWidget* parent, const char* name, const QRect& place) {
  auto* bevel = new QFrame(parent);
  bevel->setObjectName(QString::fromLatin1(name));
  bevel->setFrameShape(place.width() >= place.height() ? QFrame::HLine : QFrame::VLine);
  bevel->setFrameShadow(QFrame::Sunken);
  bevel->setGeometry(place);
  return bevel;
}

void ShowInFront(QWidget& window) {
  // Clears only the minimised bit, so a maximised window comes back maximised; show alone would
  // leave it minimised.
  if (window.isMinimized()) window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
  window.show();
  window.raise();
  window.activateWindow();
}

void CentreOnScreen(QWidget& window) { WindowPlacer::Place(window, &WindowPlacer::Centred); }

}  // namespace tracelon

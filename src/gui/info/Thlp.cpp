#include "gui/info/Thlp.h"

#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>

#include "gui/FormControls.h"
#include "gui/ProgramLook.h"
#include "gui/WindowFrame.h"
#include "gui/WindowPlacer.h"

namespace tracelon {

namespace {

// The window with its frame; the client area is what the frame leaves,
// about this much.
constexpr int OuterWidth = 227;
constexpr int OuterHeight = 363;
constexpr int ClientWidth = 219;
constexpr int ClientHeight = 336;
// The button and the frame above it; a frame that leaves less than the
// design's client height lifts the button so that it stays whole in the
// window, the frame and the list above it shrinking with it.
constexpr int ButtonTop = 304;
constexpr int ButtonHeight = 25;
constexpr int ButtonMargin = 2;
constexpr int GroupTop = -5;
constexpr int GroupHeight = 302;
constexpr int GroupGap = 7;  // between the frame and the button
constexpr int MemoTop = 24;
constexpr int MemoBelow = 5;  // between the list and the frame's bottom

}  // namespace

// The list is built on the first call and then shared, so the returned reference stays valid while
// the program runs.
const QStringList& Thlp::HelpLines() {
  // The blanks line the columns up for the 8-point sans font.
  static const QStringList lines = {
      QStringLiteral("Функция        Вводимый  "),
      QStringLiteral("                         текст"),
      QStringLiteral("    x                    (x)"),
      QStringLiteral("  sin                 sin(x)"),
      QStringLiteral("  cos               cos(x)"),
      QStringLiteral("  tg                  tg(x)"),
      QStringLiteral("  ctg               ctg (x)"),
      QStringLiteral("  arcsin          arcsin(x)"),
      QStringLiteral("  arccos         arccos(x)"),
      QStringLiteral("  arctg            arctg(x)"),
      QStringLiteral("  abs              abs(x)"),
      QStringLiteral("  ln                 ln(x)"),
      QStringLiteral("  lg                 lg(x)"),
      QStringLiteral("  log               log(x)"),
      QStringLiteral("  exp              exp(x)"),
      QString(),
      QStringLiteral("Пример:"),
      QStringLiteral("sin x+cos x      sin(x)+cos(x)"),
      QStringLiteral("sin |x|              sin(abs(x))"),
  };
  return lines;
}

Thlp::Thlp(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("hlp"));
  AskForFrame(*this, {.closeBox = true, .resizable = true});
  setWindowTitle(QStringLiteral("Помощь"));
  setAttribute(Qt::WA_QuitOnClose, false);
  resize(ClientWidth, ClientHeight);
  move(471, 312);
  WindowPlacer::Place(*this, WindowPlacer::At({471, 312}), QSize(OuterWidth, OuterHeight));

  GroupBox1_ = new QGroupBox(this);
  GroupBox1_->setObjectName(QStringLiteral("GroupBox1"));
  GroupBox1_->setGeometry(0, -5, 217, 302);

  Label1_ =
      PlaceLabel(GroupBox1_, "Label1", QStringLiteral("Список функций и их интерпретация."), 8, 8);

  Memo1_ = new QPlainTextEdit(GroupBox1_);
  Memo1_->setObjectName(QStringLiteral("Memo1"));
  Memo1_->setGeometry(8, 24, 201, 273);
  Memo1_->setPlainText(HelpLines().join(QLatin1Char('\n')));
  Memo1_->setReadOnly(true);
  NameByLabels(*Memo1_, {Label1_});

  Pfrhsnm_ = PlaceButton(this, "Pfrhsnm", QStringLiteral("Закрыть"), QRect(64, 304, 75, 25));
  connect(Pfrhsnm_, &QPushButton::clicked, this, &Thlp::PfrhsnmClick);
  UseProgramFont(*this);
}

void Thlp::ShowWindow() { ShowInFront(*this); }

void Thlp::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (Pfrhsnm_ == nullptr) return;
  const int buttonTop = std::max(0, std::min(ButtonTop, height() - ButtonHeight - ButtonMargin));
  Pfrhsnm_->move(Pfrhsnm_->x(), buttonTop);
  const int groupHeight = std::min(GroupHeight, buttonTop - GroupGap - GroupTop);
  GroupBox1_->resize(GroupBox1_->width(), std::max(MemoTop, groupHeight));
  Memo1_->resize(Memo1_->width(), std::max(0, groupHeight - MemoTop - MemoBelow));
}

void Thlp::PfrhsnmClick() { close(); }

}  // namespace tracelon

#include "gui/info/Thlp.h"

#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "gui/FormControls.h"
#include "gui/WindowPlacer.h"

namespace tracelon {

namespace {

// The window with its frame; the client area is what the frame leaves,
// about this much.
constexpr int OuterWidth = 227;
constexpr int OuterHeight = 363;
constexpr int ClientWidth = 219;
constexpr int ClientHeight = 336;

}  // namespace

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

Thlp::Thlp(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("hlp"));
  setWindowTitle(QStringLiteral("Помощь"));
  setAttribute(Qt::WA_QuitOnClose, false);
  resize(ClientWidth, ClientHeight);
  move(471, 312);
  WindowPlacer::Place(*this, WindowPlacer::At({471, 312}), QSize(OuterWidth, OuterHeight));

  GroupBox1 = new QGroupBox(this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  GroupBox1->setGeometry(0, -5, 217, 302);

  Label1 =
      PlaceLabel(GroupBox1, "Label1", QStringLiteral("Список функций и их интерпретация."), 8, 8);

  Memo1 = new QPlainTextEdit(GroupBox1);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setGeometry(8, 24, 201, 273);
  Memo1->setPlainText(HelpLines().join(QLatin1Char('\n')));
  Memo1->setReadOnly(true);

  Pfrhsnm = PlaceButton(this, "Pfrhsnm", QStringLiteral("Закрыть"), QRect(64, 304, 75, 25));
  connect(Pfrhsnm, &QPushButton::clicked, this, &Thlp::PfrhsnmClick);
}

void Thlp::ShowWindow() { ShowInFront(*this); }

void Thlp::PfrhsnmClick() { close(); }

}  // namespace tracelon

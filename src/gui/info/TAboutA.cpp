/*
 * Builds a small fixed-size window of credit lines with one button; everything is set up in the
 * constructor, and afterwards the window is only shown and closed.
 */
#include "gui/info/TAboutA.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "gui/FormControls.h"
#include "gui/ProgramLook.h"
#include "gui/WindowFrame.h"

namespace tracelon {

TAboutA::TAboutA(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(QStringLiteral("AboutA"));
  AskForFrame(*this, {.closeBox = true});
  setWindowTitle(QStringLiteral("Об авторах"));
  // Left open, this window does not keep the program running.
  setAttribute(Qt::WA_QuitOnClose, false);
  setFixedSize(252, 109);
  CentreOnScreen(*this);

  GroupBox1_ = new QGroupBox(this);
  GroupBox1_->setObjectName(QStringLiteral("GroupBox1"));
  GroupBox1_->setGeometry(0, 0, 249, 73);

  Label1_ = PlaceLabel(GroupBox1_, "Label1", QStringLiteral("Tracelon   v.1.8"), 8, 8);
  Label2_ = PlaceLabel(GroupBox1_, "Label2", QStringLiteral("Сделано участниками проекта Tracelon"),
                       8, 24);
  Label3_ = PlaceLabel(GroupBox1_, "Label3", QStringLiteral("для курса численных методов."), 8, 40);
  Label4_ = PlaceLabel(GroupBox1_, "Label4", QStringLiteral("Связь: трекер задач проекта."), 8, 56);

  // The button is centred: 75 pixels from x = 88 end at 163, leaving 89 of the 252 on the right.
  Button1_ = PlaceButton(this, "Button1", QStringLiteral("Закрыть"), QRect(88, 80, 75, 25));
  connect(Button1_, &QPushButton::clicked, this, &TAboutA::Button1Click);
  UseProgramFont(*this);
}

void TAboutA::ShowWindow() { ShowInFront(*this); }

// Hides the window without deleting it, so ShowWindow can bring the same object back.
void TAboutA::Button1Click() { close(); }

}  // namespace tracelon

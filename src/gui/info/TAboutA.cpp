#include "gui/info/TAboutA.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "gui/FormControls.h"

namespace tracelon {

TAboutA::TAboutA(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("AboutA"));
  setWindowTitle(QStringLiteral("Об авторах"));
  setAttribute(Qt::WA_QuitOnClose, false);
  setFixedSize(252, 109);
  CentreOnScreen(*this);

  GroupBox1 = new QGroupBox(this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  GroupBox1->setGeometry(0, 0, 249, 73);

  Label1 = PlaceLabel(GroupBox1, "Label1", QStringLiteral("Tracelon   v.1.8"), 8, 8);
  Label2 = PlaceLabel(GroupBox1, "Label2", QStringLiteral("Сделано участниками проекта Tracelon"),
                      8, 24);
  Label3 = PlaceLabel(GroupBox1, "Label3", QStringLiteral("для курса численных методов."), 8, 40);
  Label4 = PlaceLabel(GroupBox1, "Label4", QStringLiteral("Связь: трекер задач проекта."), 8, 56);

  Button1 = PlaceButton(this, "Button1", QStringLiteral("Закрыть"), QRect(88, 80, 75, 25));
  connect(Button1, &QPushButton::clicked, this, &TAboutA::Button1Click);
}

void TAboutA::ShowWindow() { ShowInFront(*this); }

void TAboutA::Button1Click() { close(); }

}  // namespace tracelon

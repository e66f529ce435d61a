#include "gui/info/TAboutBox.h"

#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "gui/FormControls.h"
#include "gui/info/AboutPicture.h"

namespace tracelon {

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("AboutBox"));
  setWindowTitle(QStringLiteral("About"));
  setAttribute(Qt::WA_QuitOnClose, false);
  setModal(false);
  setFixedSize(298, 295);
  CentreOnScreen(*this);

  // Lowered outside, raised inside.
  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
  Panel1->setLineWidth(1);
  Panel1->setMidLineWidth(0);
  Panel1->setGeometry(8, 8, 281, 249);

  ProgramIcon = new QLabel(Panel1);
  ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
  ProgramIcon->setGeometry(8, 8, AboutPictureWidth, AboutPictureHeight);
  ProgramIcon->setPixmap(QPixmap::fromImage(DrawAboutPicture()));

  ProductName = PlaceLabel(Panel1, "ProductName", QStringLiteral("Tracelon"), 112, 8);
  Version = PlaceLabel(Panel1, "Version", QStringLiteral("Версия 1.8.18.200"), 112, 24);

  Label1 = PlaceLabel(Panel1, "Label1", QStringLiteral("Внимание! Данная"), 152, 48);
  Label2 = PlaceLabel(Panel1, "Label2", QStringLiteral("программа создана не для"), 112, 64);
  Label3 = PlaceLabel(Panel1, "Label3", QStringLiteral("точных математических"), 112, 80);
  Label4 = PlaceLabel(Panel1, "Label4", QStringLiteral("расчётов, а лишь как"), 112, 96);
  Label5 = PlaceLabel(Panel1, "Label5", QStringLiteral("наглядное пособие к курсу"), 112, 112);
  Label6 = PlaceLabel(Panel1, "Label6", QStringLiteral("численных методов."), 112, 128);
  Label7 =
      PlaceLabel(Panel1, "Label7", QStringLiteral("Автор и группа разработчиков не несут"), 8, 144);
  Label8 =
      PlaceLabel(Panel1, "Label8", QStringLiteral("ответственности за любые результаты,"), 8, 160);
  Label9 = PlaceLabel(Panel1, "Label9", QStringLiteral("полученные с её помощью."), 8, 176);

  Label10 =
      PlaceLabel(Panel1, "Label10", QStringLiteral("Графики функций и корни уравнений"), 8, 200);
  Label11 =
      PlaceLabel(Panel1, "Label11", QStringLiteral("методами деления пополам и хорд."), 8, 216);

  OKButton = PlaceButton(this, "OKButton", QStringLiteral("OK"), QRect(111, 268, 75, 25));
  OKButton->setDefault(true);
  connect(OKButton, &QPushButton::clicked, this, &TAboutBox::OKButtonClick);
}

void TAboutBox::ShowWindow() { ShowInFront(*this); }

void TAboutBox::OKButtonClick() { close(); }

}  // namespace tracelon

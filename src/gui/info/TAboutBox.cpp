/*
 * Builds a fixed-size dialog with a framed panel holding a picture and lines of text, and an OK
 * button below. The constructor does all the work; the dialog is non-modal and returns no result
 * to its caller.
 */
#include "gui/info/TAboutBox.h"

#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "gui/FormControls.h"
#include "gui/ProgramLook.h"
#include "gui/WindowFrame.h"
#include "gui/info/AboutPicture.h"

namespace tracelon {

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(QStringLiteral("AboutBox"));
  AskForFrame(*this, {.systemMenu = true, .closeBox = true});
  setWindowTitle(QStringLiteral("About"));
  // The program can end while this box is still open.
  setAttribute(Qt::WA_QuitOnClose, false);
  setModal(false);
  setFixedSize(298, 295);
  CentreOnScreen(*this);

  // Lowered outside, raised inside.
  Panel1_ = new QFrame(this);
  Panel1_->setObjectName(QStringLiteral("Panel1"));
  Panel1_->setFrameStyle(QFrame::Box | QFrame::Sunken);
  // A box frame is two lines plus the middle one wide, so these values give 2 * 1 + 0 = 2 pixels
  // on each side.
  Panel1_->setLineWidth(1);
  Panel1_->setMidLineWidth(0);
  Panel1_->setGeometry(8, 8, 281, 249);

  ProgramIcon_ = new QLabel(Panel1_);
  ProgramIcon_->setObjectName(QStringLiteral("ProgramIcon"));
  // The picture covers x from 8 to 108 and y from 8 to 137, so the texts beside it start at x =
  // 112. A change of its size moves both limits.
  ProgramIcon_->setGeometry(8, 8, AboutPictureWidth, AboutPictureHeight);
  ProgramIcon_->setPixmap(QPixmap::fromImage(DrawAboutPicture()));

  ProductName_ = PlaceLabel(Panel1_, "ProductName", QStringLiteral("Tracelon"), 112, 8);
  Version_ = PlaceLabel(Panel1_, "Version", QStringLiteral("Версия 1.8.18.200"), 112, 24);

  Label1_ = PlaceLabel(Panel1_, "Label1", QStringLiteral("Внимание! Данная"), 152, 48);
  Label2_ = PlaceLabel(Panel1_, "Label2", QStringLiteral("программа создана не для"), 112, 64);
  Label3_ = PlaceLabel(Panel1_, "Label3", QStringLiteral("точных математических"), 112, 80);
  Label4_ = PlaceLabel(Panel1_, "Label4", QStringLiteral("расчётов, а лишь как"), 112, 96);
  Label5_ = PlaceLabel(Panel1_, "Label5", QStringLiteral("наглядное пособие к курсу"), 112, 112);
  Label6_ = PlaceLabel(Panel1_, "Label6", QStringLiteral("численных методов."), 112, 128);
  // From y = 144 the lines are below the picture's lower edge at 137 and can start at the panel's
  // left side.
  Label7_ = PlaceLabel(Panel1_, "Label7", QStringLiteral("Автор и группа разработчиков не несут"),
                       8, 144);
  Label8_ =
      PlaceLabel(Panel1_, "Label8", QStringLiteral("ответственности за любые результаты,"), 8, 160);
  Label9_ = PlaceLabel(Panel1_, "Label9", QStringLiteral("полученные с её помощью."), 8, 176);

  Label10_ =
      PlaceLabel(Panel1_, "Label10", QStringLiteral("Графики функций и корни уравнений"), 8, 200);
  Label11_ =
      PlaceLabel(Panel1_, "Label11", QStringLiteral("методами деления пополам и хорд."), 8, 216);

  OKButton_ = PlaceButton(this, "OKButton", QStringLiteral("OK"), QRect(111, 268, 75, 25));
  // Enter presses the default button.
  OKButton_->setDefault(true);
  connect(OKButton_, &QPushButton::clicked, this, &TAboutBox::OKButtonClick);
  UseProgramFont(*this);
}

void TAboutBox::ShowWindow() { ShowInFront(*this); }

// There is nothing to accept, so OK simply closes the box.
void TAboutBox::OKButtonClick() { close(); }

}  // namespace tracelon

/*
 * Builds a fixed-size, non-modal dialog that lists a known shortcoming and thanks inside a sunken
 * frame, with an OK button that closes it. All texts are fixed in the constructor.
 */
#include "gui/info/Tbgrpt.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "gui/FormControls.h"
#include "gui/ProgramLook.h"
#include "gui/WindowFrame.h"

namespace tracelon {

Tbgrpt::Tbgrpt(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(QStringLiteral("bgrpt"));
  AskForFrame(*this, {.systemMenu = true, .closeBox = true});
  setWindowTitle(QStringLiteral("Bug report."));
  setAttribute(Qt::WA_QuitOnClose, false);
  setModal(false);
  setFixedSize(313, 214);
  CentreOnScreen(*this);

  // Created before the labels, which are its siblings and not its children: Qt stacks later
  // siblings on top, so the texts stay above the frame. Their positions therefore count from the
  // dialog's corner.
  Bevel1_ = new QFrame(this);
  Bevel1_->setObjectName(QStringLiteral("Bevel1"));
  Bevel1_->setFrameStyle(QFrame::Box | QFrame::Sunken);
  Bevel1_->setGeometry(8, 8, 297, 161);

  // The labels stand inside the bevel.
  constexpr int Right = 8 + 297 - 4;
  // Right is 8 + 297 - 4 = 301, four pixels inside the frame's right edge at 305.
  Label1_ = PlaceLabel(this, "Label1", QStringLiteral("Ошибки."), 120, 16, Right);
  Label2_ = PlaceLabel(this, "Label2", QStringLiteral("Отсутствует справка по работе с программой"),
                       16, 32, Right);
  Label3_ = PlaceLabel(this, "Label3", QStringLiteral("Благодарности."), 120, 64, Right);
  Label4_ = PlaceLabel(this, "Label4", QStringLiteral("Преподавателю курса численных методов"), 16,
                       88, Right);
  Label5_ =
      PlaceLabel(this, "Label5", QStringLiteral("за интересный курс лекций."), 16, 104, Right);
  Label6_ = PlaceLabel(this, "Label6", QStringLiteral("* Отдельное спасибо за предоставленное"), 16,
                       128, Right);
  // Set in by 8 pixels, as this line continues the starred one above.
  Label7_ = PlaceLabel(this, "Label7", QStringLiteral("машинное время."), 24, 144, Right);

  OKBtn_ = PlaceButton(this, "OKBtn", QStringLiteral("OK"), QRect(119, 180, 75, 25));
  OKBtn_->setDefault(true);
  connect(OKBtn_, &QPushButton::clicked, this, &Tbgrpt::OKBtnClick);
  UseProgramFont(*this);
}

void Tbgrpt::ShowWindow() { ShowInFront(*this); }

// The dialog is only hidden and can be shown again.
void Tbgrpt::OKBtnClick() { close(); }

}  // namespace tracelon

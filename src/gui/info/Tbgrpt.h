// The known-problems window: what the program still lacks, and thanks.
#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

namespace tracelon {

class Tbgrpt : public QDialog {
  Q_OBJECT

 public:
  explicit Tbgrpt(QWidget* parent = nullptr);

  // Shows the window without making it modal, or brings it to the front.
  void ShowWindow();

  QFrame* Bevel1;
  QLabel* Label1;  // "Ошибки."
  QLabel* Label2;  // the known problem
  QLabel* Label3;  // "Благодарности."
  // The thanks, one line each.
  QLabel* Label4;
  QLabel* Label5;
  QLabel* Label6;
  QLabel* Label7;
  QPushButton* OKBtn;

 public slots:
  void OKBtnClick();
};

}  // namespace tracelon

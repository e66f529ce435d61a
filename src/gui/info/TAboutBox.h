// The About box: the program's name and version, and what it is for.
#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

namespace tracelon {

class TAboutBox : public QDialog {
  Q_OBJECT

 public:
  explicit TAboutBox(QWidget* parent = nullptr);

  // Shows the window without making it modal, or brings it to the front.
  void ShowWindow();

  QFrame* Panel1;
  QLabel* ProgramIcon;
  QLabel* ProductName;
  QLabel* Version;
  // The warning, one line each.
  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label3;
  QLabel* Label4;
  QLabel* Label5;
  QLabel* Label6;
  QLabel* Label7;
  QLabel* Label8;
  QLabel* Label9;
  // What the program does.
  QLabel* Label10;
  QLabel* Label11;
  QPushButton* OKButton;

 public slots:
  void OKButtonClick();
};

}  // namespace tracelon

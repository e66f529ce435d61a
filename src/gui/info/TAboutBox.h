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

  QFrame* Panel1() const { return Panel1_; }            // raised panel
  QLabel* ProgramIcon() const { return ProgramIcon_; }  // the picture
  QLabel* ProductName() const { return ProductName_; }  // "Tracelon"
  QLabel* Version() const { return Version_; }          // "Версия 1.8.18.200"
  // The warning, one line each.
  QLabel* Label1() const { return Label1_; }
  QLabel* Label2() const { return Label2_; }
  QLabel* Label3() const { return Label3_; }
  QLabel* Label4() const { return Label4_; }
  QLabel* Label5() const { return Label5_; }
  QLabel* Label6() const { return Label6_; }
  QLabel* Label7() const { return Label7_; }
  QLabel* Label8() const { return Label8_; }
  QLabel* Label9() const { return Label9_; }
  // What the program does.
  QLabel* Label10() const { return Label10_; }
  QLabel* Label11() const { return Label11_; }
  QPushButton* OKButton() const { return OKButton_; }  // "OK", the default button

 public slots:
  void OKButtonClick();

 private:
  // The controls under their own names.
  QFrame* Panel1_ = nullptr;
  QLabel* ProgramIcon_ = nullptr;
  QLabel* ProductName_ = nullptr;
  QLabel* Version_ = nullptr;
  QLabel* Label1_ = nullptr;
  QLabel* Label2_ = nullptr;
  QLabel* Label3_ = nullptr;
  QLabel* Label4_ = nullptr;
  QLabel* Label5_ = nullptr;
  QLabel* Label6_ = nullptr;
  QLabel* Label7_ = nullptr;
  QLabel* Label8_ = nullptr;
  QLabel* Label9_ = nullptr;
  QLabel* Label10_ = nullptr;
  QLabel* Label11_ = nullptr;
  QPushButton* OKButton_ = nullptr;
};

}  // namespace tracelon

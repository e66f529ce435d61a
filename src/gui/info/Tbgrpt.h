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

  QFrame* Bevel1() const { return Bevel1_; }  // frame
  QLabel* Label1() const { return Label1_; }  // "Ошибки."
  QLabel* Label2() const { return Label2_; }  // the known problem
  QLabel* Label3() const { return Label3_; }  // "Благодарности."
  // The thanks, one line each.
  QLabel* Label4() const { return Label4_; }
  QLabel* Label5() const { return Label5_; }
  QLabel* Label6() const { return Label6_; }
  QLabel* Label7() const { return Label7_; }
  QPushButton* OKBtn() const { return OKBtn_; }  // "OK", the default button

 public slots:
  void OKBtnClick();

 private:
  // The controls under their own names.
  QFrame* Bevel1_ = nullptr;
  QLabel* Label1_ = nullptr;
  QLabel* Label2_ = nullptr;
  QLabel* Label3_ = nullptr;
  QLabel* Label4_ = nullptr;
  QLabel* Label5_ = nullptr;
  QLabel* Label6_ = nullptr;
  QLabel* Label7_ = nullptr;
  QPushButton* OKBtn_ = nullptr;
};

}  // namespace tracelon

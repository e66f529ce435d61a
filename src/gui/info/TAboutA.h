// The author window: who made the program and how to reach them.
#pragma once

#include <QWidget>

class QGroupBox;
class QLabel;
class QPushButton;

namespace tracelon {

class TAboutA : public QWidget {
  Q_OBJECT

 public:
  explicit TAboutA(QWidget* parent = nullptr);

  // Shows the window without making it modal, or brings it to the front.
  void ShowWindow();

  QGroupBox* GroupBox1() const { return GroupBox1_; }  // frame of the credit lines
  // Credit lines, then the contact line.
  QLabel* Label1() const { return Label1_; }
  QLabel* Label2() const { return Label2_; }
  QLabel* Label3() const { return Label3_; }
  QLabel* Label4() const { return Label4_; }
  QPushButton* Button1() const { return Button1_; }  // "Закрыть"

 public slots:
  void Button1Click();

 private:
  // The controls under their own names.
  QGroupBox* GroupBox1_ = nullptr;
  QLabel* Label1_ = nullptr;
  QLabel* Label2_ = nullptr;
  QLabel* Label3_ = nullptr;
  QLabel* Label4_ = nullptr;
  QPushButton* Button1_ = nullptr;
};

}  // namespace tracelon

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

  QGroupBox* GroupBox1;
  // Credit lines, then the contact line.
  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label3;
  QLabel* Label4;
  QPushButton* Button1;

 public slots:
  void Button1Click();
};

}  // namespace tracelon

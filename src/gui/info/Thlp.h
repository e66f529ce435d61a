// The help window: the functions a formula may use and how to type them.
#pragma once

#include <QStringList>
#include <QWidget>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tracelon {

class Thlp : public QWidget {
  Q_OBJECT

 public:
  explicit Thlp(QWidget* parent = nullptr);

  // Shows the window without making it modal, or brings it to the front.
  void ShowWindow();

  // The lines of `Memo1`, blanks included.
  static const QStringList& HelpLines();

  QGroupBox* GroupBox1;
  QLabel* Label1;
  QPlainTextEdit* Memo1;
  QPushButton* Pfrhsnm;

 public slots:
  void PfrhsnmClick();
};

}  // namespace tracelon

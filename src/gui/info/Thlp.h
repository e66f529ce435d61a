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

  QGroupBox* GroupBox1() const { return GroupBox1_; }  // frame without caption
  QLabel* Label1() const { return Label1_; }  // "Список функций и их интерпретация."
  QPlainTextEdit* Memo1() const { return Memo1_; }   // the list of functions
  QPushButton* Pfrhsnm() const { return Pfrhsnm_; }  // "Закрыть"

 public slots:
  void PfrhsnmClick();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The controls under their own names.
  QGroupBox* GroupBox1_ = nullptr;
  QLabel* Label1_ = nullptr;
  QPlainTextEdit* Memo1_ = nullptr;
  QPushButton* Pfrhsnm_ = nullptr;
};

}  // namespace tracelon
